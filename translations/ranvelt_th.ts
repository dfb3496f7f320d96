<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="th_TH" sourcelanguage="ja">
<context>
    <name>DatabaseReader</name>
    <message>
        <source>不正なデータベースファイル</source>
        <translation>ไฟล์ฐานข้อมูลไม่ถูกต้อง</translation>
    </message>
    <message>
        <source>データベースファイルの読み込みエラー</source>
        <translation>เกิดข้อผิดพลาดในการอ่านไฟล์ฐานข้อมูล</translation>
    </message>
    <message>
        <source>データベースファイルが途中で切れています。（ヘッダーのレコード数 %1 件に対し、ファイルには %2 件分のデータしかありません）</source>
        <translation>ไฟล์ฐานข้อมูลไม่สมบูรณ์ (ส่วนหัวระบุไว้ %1 ระเบียน แต่ในไฟล์มีข้อมูลเพียง %2 ระเบียน)</translation>
    </message>
    <message>
        <source>データベースファイルを開けませんでした。</source>
        <translation>ไม่สามารถเปิดไฟล์ฐานข้อมูลได้</translation>
    </message>
    <message>
        <source>このファイルは dBASE III 互換のデータベースファイルではありません。</source>
        <translation>ไฟล์นี้ไม่ใช่ไฟล์ฐานข้อมูลที่เข้ากันได้กับ dBASE III</translation>
    </message>
    <message>
        <source>このファイルはVelmar氏作成のタイ語辞書データベースファイルではない可能性が大です。</source>
        <translation>ไฟล์นี้น่าจะไม่ใช่ไฟล์ฐานข้อมูลพจนานุกรมภาษาไทยที่คุณ Velmar จัดทำ</translation>
    </message>
    <message>
        <source>このデータベースファイルにはレコードが 1 件もありません。</source>
        <translation>ไฟล์ฐานข้อมูลนี้ไม่มีระเบียนเลย</translation>
    </message>
    <message>
        <source>このデータベースファイルのレコード数が正しくありません。（ヘッダーのレコード数 %1 件）</source>
        <translation>จำนวนระเบียนของไฟล์ฐานข้อมูลนี้ไม่ถูกต้อง (ส่วนหัวระบุไว้ %1 ระเบียน)</translation>
    </message>
    <message>
        <source>メモリが足りないため、データベースファイルを読み込めませんでした。（レコード数 %1 件）</source>
        <translation>หน่วยความจำไม่พอ จึงอ่านไฟล์ฐานข้อมูลไม่ได้ (จำนวนระเบียน %1 ระเบียน)</translation>
    </message>
    <message>
        <source>データベースファイルを読み込めませんでした。</source>
        <translation>ไม่สามารถอ่านไฟล์ฐานข้อมูลได้</translation>
    </message>
    <message>
        <source>ファイル情報：&#x3000;レコード数 = %1&#x3000;最終更新日 = %2</source>
        <translation>ข้อมูลไฟล์:  จำนวนระเบียน %1   ปรับปรุงเมื่อ %2</translation>
    </message>
    <message>
        <source>%1年%2月%3日</source>
        <comment>%1 year, %2 month, %3 day, %4 month name, %5 Buddhist Era year</comment>
        <translation>%3 %4 %5</translation>
    </message>
</context>
<context>
    <name>FileReasons</name>
    <message>
        <source>Windows がデバイスに使う名前です（CON、NUL、COM1 など）。別のファイル名を指定してください</source>
        <translation>เป็นชื่อที่ Windows สงวนไว้สำหรับอุปกรณ์ (CON, NUL, COM1 ฯลฯ) โปรดใช้ชื่อไฟล์อื่น</translation>
    </message>
    <message>
        <source>通常のファイルではありません（名前付きパイプです）</source>
        <translation>ไม่ใช่ไฟล์ปกติ (เป็นไปป์แบบมีชื่อ)</translation>
    </message>
    <message>
        <source>通常のファイルではありません（デバイスです）</source>
        <translation>ไม่ใช่ไฟล์ปกติ (เป็นอุปกรณ์)</translation>
    </message>
    <message>
        <source>通常のファイルではありません（ソケットです）</source>
        <translation>ไม่ใช่ไฟล์ปกติ (เป็นซ็อกเก็ต)</translation>
    </message>
    <message>
        <source>通常のファイルではありません</source>
        <translation>ไม่ใช่ไฟล์ปกติ</translation>
    </message>
    <message>
        <source>ファイルまたはフォルダーが見つかりません</source>
        <translation>ไม่พบไฟล์หรือโฟลเดอร์</translation>
    </message>
    <message>
        <source>アクセスが許可されていません</source>
        <translation>ไม่ได้รับอนุญาตให้เข้าถึง</translation>
    </message>
    <message>
        <source>操作が許可されていません</source>
        <translation>ไม่ได้รับอนุญาตให้ดำเนินการ</translation>
    </message>
    <message>
        <source>ディスクの空き領域が足りません</source>
        <translation>พื้นที่ว่างบนดิสก์ไม่พอ</translation>
    </message>
    <message>
        <source>読み取り専用のファイルシステムです</source>
        <translation>ระบบไฟล์เป็นแบบอ่านอย่างเดียว</translation>
    </message>
    <message>
        <source>ファイル名が長すぎます</source>
        <translation>ชื่อไฟล์ยาวเกินไป</translation>
    </message>
    <message>
        <source>通常のファイルではありません（フォルダーです）</source>
        <translation>ไม่ใช่ไฟล์ปกติ (เป็นโฟลเดอร์)</translation>
    </message>
    <message>
        <source>入出力エラーが発生しました</source>
        <translation>เกิดข้อผิดพลาดด้านอินพุต/เอาต์พุต</translation>
    </message>
    <message>
        <source>ファイル名に使えない文字が含まれています</source>
        <translation>ชื่อไฟล์มีอักขระที่ใช้ไม่ได้</translation>
    </message>
    <message>
        <source>メモリが足りません</source>
        <translation>หน่วยความจำไม่พอ</translation>
    </message>
    <message>
        <source>ICU の照合ライブラリ</source>
        <translation>ไลบรารีการเรียงลำดับของ ICU</translation>
    </message>
    <message>
        <source>%1（%2）を読み込めませんでした: %3</source>
        <translation>ไม่สามารถโหลด%1 (%2) ได้: %3</translation>
    </message>
    <message>
        <source>SQLite ライブラリ</source>
        <translation>ไลบรารี SQLite</translation>
    </message>
    <message>
        <source>zlib ライブラリ</source>
        <translation>ไลบรารี zlib</translation>
    </message>
    <message>
        <source>通常のファイルではありません（名前付きパイプです）。複数のファイルからなる形式は通常のファイルにしか書き出せません</source>
        <translation>ไม่ใช่ไฟล์ปกติ (เป็นไปป์แบบมีชื่อ) รูปแบบที่ประกอบด้วยหลายไฟล์เขียนได้เฉพาะลงไฟล์ปกติเท่านั้น</translation>
    </message>
    <message>
        <source>通常のファイルではありません（ソケットです）。複数のファイルからなる形式は通常のファイルにしか書き出せません</source>
        <translation>ไม่ใช่ไฟล์ปกติ (เป็นซ็อกเก็ต) รูปแบบที่ประกอบด้วยหลายไฟล์เขียนได้เฉพาะลงไฟล์ปกติเท่านั้น</translation>
    </message>
    <message>
        <source>通常のファイルではありません（デバイスです）。複数のファイルからなる形式は通常のファイルにしか書き出せません</source>
        <translation>ไม่ใช่ไฟล์ปกติ (เป็นอุปกรณ์) รูปแบบที่ประกอบด้วยหลายไฟล์เขียนได้เฉพาะลงไฟล์ปกติเท่านั้น</translation>
    </message>
    <message>
        <source>誰でも書き込めるフォルダーにある他のユーザーのシンボリックリンクです（安全のため、たどりません）</source>
        <translation>เป็นลิงก์สัญลักษณ์ของผู้ใช้อื่นในโฟลเดอร์ที่ทุกคนเขียนได้ (จะไม่ตามลิงก์นี้เพื่อความปลอดภัย)</translation>
    </message>
    <message>
        <source>中止しました</source>
        <translation>หยุดแล้ว</translation>
    </message>
</context>
<context>
    <name>Months</name>
    <message>
        <source>1月</source>
        <translation>ม.ค.</translation>
    </message>
    <message>
        <source>2月</source>
        <translation>ก.พ.</translation>
    </message>
    <message>
        <source>3月</source>
        <translation>มี.ค.</translation>
    </message>
    <message>
        <source>4月</source>
        <translation>เม.ย.</translation>
    </message>
    <message>
        <source>5月</source>
        <translation>พ.ค.</translation>
    </message>
    <message>
        <source>6月</source>
        <translation>มิ.ย.</translation>
    </message>
    <message>
        <source>7月</source>
        <translation>ก.ค.</translation>
    </message>
    <message>
        <source>8月</source>
        <translation>ส.ค.</translation>
    </message>
    <message>
        <source>9月</source>
        <translation>ก.ย.</translation>
    </message>
    <message>
        <source>10月</source>
        <translation>ต.ค.</translation>
    </message>
    <message>
        <source>11月</source>
        <translation>พ.ย.</translation>
    </message>
    <message>
        <source>12月</source>
        <translation>ธ.ค.</translation>
    </message>
</context>
<context>
    <name>RunMessages</name>
    <message>
        <source>（理由：%1）</source>
        <translation>(สาเหตุ: %1)</translation>
    </message>
    <message>
        <source>出力先のファイルは変更されていません。</source>
        <translation>ไฟล์ปลายทางยังไม่ถูกเปลี่ยนแปลง</translation>
    </message>
    <message>
        <source>出力先には途中までのデータが書き込まれています。</source>
        <translation>ข้อมูลบางส่วนถูกเขียนลงปลายทางไปแล้ว</translation>
    </message>
    <message>
        <source>出力先のファイルは途中まで書き換えられている可能性があります。</source>
        <translation>ไฟล์ปลายทางอาจถูกเขียนทับไปบางส่วนแล้ว</translation>
    </message>
    <message>
        <source>出力先のファイルの一部だけが新しいものに置き換えられています。</source>
        <translation>ไฟล์ปลายทางถูกแทนที่ด้วยไฟล์ใหม่เพียงบางไฟล์</translation>
    </message>
    <message>
        <source>標準出力</source>
        <translation>เอาต์พุตมาตรฐาน</translation>
    </message>
    <message>
        <source>日本語データ部分を解析中 ・・・ </source>
        <translation>กำลังวิเคราะห์ข้อมูลภาษาญี่ปุ่น ... </translation>
    </message>
    <message>
        <source>日-タイ辞書データに変換中 ・・・ </source>
        <translation>กำลังแปลงเป็นพจนานุกรมญี่ปุ่น-ไทย ... </translation>
    </message>
    <message>
        <source>辞書データを変換中 ・・・ </source>
        <translation>กำลังแปลงข้อมูลพจนานุกรม ... </translation>
    </message>
    <message>
        <source>辞書データを仕上げ中 ・・・ </source>
        <translation>กำลังเก็บงานข้อมูลพจนานุกรม ... </translation>
    </message>
    <message numerus="yes">
        <source>%n 個の日本語-タイ語データを作成しました。</source>
        <translation>
            <numerusform>สร้างข้อมูลญี่ปุ่น-ไทยแล้ว %n รายการ</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 個のレコードを変換しました。</source>
        <translation>
            <numerusform>แปลงแล้ว %n ระเบียน</numerusform>
        </translation>
    </message>
    <message>
        <source>出力先はファイルではないため、中止までに書き出したデータは取り消せません。</source>
        <translation>ปลายทางไม่ใช่ไฟล์ จึงยกเลิกข้อมูลที่เขียนไปแล้วก่อนหยุดไม่ได้</translation>
    </message>
    <message>
        <source>出力ファイルを書き込み用に開けませんでした。</source>
        <translation>ไม่สามารถเปิดไฟล์ผลลัพธ์เพื่อเขียนได้</translation>
    </message>
    <message>
        <source>出力ファイルに書き込めませんでした。</source>
        <translation>ไม่สามารถเขียนลงไฟล์ผลลัพธ์ได้</translation>
    </message>
    <message>
        <source>出力ファイルの書き込みを完了できませんでした。</source>
        <translation>ไม่สามารถเขียนไฟล์ผลลัพธ์ให้เสร็จสมบูรณ์ได้</translation>
    </message>
    <message>
        <source>出力ファイルを置き換えられませんでした。</source>
        <translation>ไม่สามารถแทนที่ไฟล์ผลลัพธ์ได้</translation>
    </message>
    <message>
        <source>中止した変換の一時ファイルを削除できませんでした。</source>
        <translation>ไม่สามารถลบไฟล์ชั่วคราวของการแปลงที่หยุดไว้ได้</translation>
    </message>
    <message>
        <source>メモリが足りないため、変換を続けられませんでした。</source>
        <translation>หน่วยความจำไม่พอ จึงแปลงต่อไม่ได้</translation>
    </message>
    <message>
        <source>出力データを作成できませんでした。</source>
        <translation>ไม่สามารถสร้างข้อมูลผลลัพธ์ได้</translation>
    </message>
    <message>
        <source>一時ファイルを削除できませんでした: %1</source>
        <translation>ไม่สามารถลบไฟล์ชั่วคราวได้: %1</translation>
    </message>
    <message>
        <source>変換後のファイル名は変換前のファイル名と違うものを指定してください</source>
        <translation>โปรดตั้งชื่อไฟล์ผลลัพธ์ให้ต่างจากชื่อไฟล์ต้นฉบับ</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>โปรดทราบ</translation>
    </message>
    <message>
        <source>日-タイ辞書は、Velmar氏の元データ（タイ-日）から機械的に生成するため、<byte value="xd"/>
必ずしも正確な辞書とはならないことにご注意ください。</source>
        <translation>พจนานุกรมญี่ปุ่น-ไทยสร้างขึ้นโดยอัตโนมัติจากข้อมูลต้นฉบับ (ไทย-ญี่ปุ่น) ของคุณ Velmar<byte value="xd"/>
จึงอาจไม่ถูกต้องเสมอไป โปรดใช้อย่างระมัดระวัง</translation>
    </message>
    <message>
        <source>日本語-タイ語データはありません。</source>
        <translation>ไม่มีรายการญี่ปุ่น-ไทย</translation>
    </message>
    <message>
        <source>変換したレコードはありません。</source>
        <translation>ไม่มีระเบียนที่แปลง</translation>
    </message>
    <message numerus="yes">
        <source>変換したレコードは %n 個です。</source>
        <translation>
            <numerusform>แปลงจาก %n ระเบียน</numerusform>
        </translation>
    </message>
    <message>
        <source>削除済みのレコードはありませんでした。</source>
        <translation>ไม่มีระเบียนที่ถูกลบ</translation>
    </message>
    <message numerus="yes">
        <source>削除済みの %n 個のレコードは除きました。</source>
        <translation>
            <numerusform>ข้ามระเบียนที่ถูกลบ %n ระเบียน</numerusform>
        </translation>
    </message>
    <message>
        <source>元の内容は、同じフォルダー（そこに作れないときは一時フォルダー）の「.ファイル名.ranvelt-….old」に残してあります。</source>
        <translation>เนื้อหาเดิมเก็บไว้ใน “.ชื่อไฟล์.ranvelt-….old” ในโฟลเดอร์เดียวกัน (หรือในโฟลเดอร์ชั่วคราว หากสร้างในโฟลเดอร์นั้นไม่ได้)</translation>
    </message>
</context>
<context>
    <name>ranvelt</name>
    <message>
        <source>使い方: ranvelt [オプション] [データベースファイル]
詳しくは ranvelt --help を参照してください。
</source>
        <translation>วิธีใช้: ranvelt [ตัวเลือก]... [ไฟล์ฐานข้อมูล]
ดูรายละเอียดได้ที่ ranvelt --help
</translation>
    </message>
    <message>
        <source>使い方: ranvelt [オプション] [データベースファイル]

Velmar氏作成のタイ語辞書データファイルを辞書テキストファイルに変換するウィンドウを開きます。
データベースファイルを指定すると、ウィンドウにドロップしたときと同じように読み込んで開きます。

オプション:
      --lang ja|en|th   表示の言語: 日本語、英語、タイ語
                        （既定は環境変数 LANGUAGE、LC_ALL、LC_MESSAGES、LANG の順に決まり、
                        th ならタイ語、en なら英語、それ以外は日本語）
  -h, --help            この説明を表示して終了する
      --version         バージョンを表示して終了する

Qt ツールキットの標準のオプション（-platform、-style など）も受け付けます。
コマンドラインで変換するには ranvelt-convert を使います。
</source>
        <translation>วิธีใช้: ranvelt [ตัวเลือก]... [ไฟล์ฐานข้อมูล]

เปิดหน้าต่างสำหรับแปลงไฟล์ข้อมูลพจนานุกรมภาษาไทยของคุณ Velmar เป็นไฟล์พจนานุกรมแบบข้อความ
ถ้าระบุไฟล์ฐานข้อมูล จะอ่านไฟล์นั้นเมื่อเปิด เหมือนกับลากไฟล์มาวางบนหน้าต่าง

ตัวเลือก:
      --lang ja|en|th   ภาษาของหน้าต่าง: ญี่ปุ่น อังกฤษ หรือไทย
                        (ค่าเริ่มต้นกำหนดจาก LANGUAGE, LC_ALL, LC_MESSAGES และ LANG
                        ตามลำดับ: th เป็นภาษาไทย en เป็นภาษาอังกฤษ นอกนั้นเป็นภาษาญี่ปุ่น)
  -h, --help            แสดงคำอธิบายนี้แล้วออก
      --version         แสดงเวอร์ชันแล้วออก

รับตัวเลือกมาตรฐานของชุดเครื่องมือ Qt ได้ด้วย (-platform, -style ฯลฯ)
หากต้องการแปลงจากบรรทัดคำสั่ง ให้ใช้ ranvelt-convert
</translation>
    </message>
</context>
<context>
    <name>ranvelt-convert</name>
    <message>
        <source>、</source>
        <comment>list separator</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>--%1 の値が正しくありません: &quot;%2&quot;（%3 のいずれかを指定してください）</source>
        <translation>ค่าของ --%1 ไม่ถูกต้อง: &quot;%2&quot; (โปรดระบุค่าใดค่าหนึ่งต่อไปนี้: %3)</translation>
    </message>
    <message>
        <source>不明なオプションです: %1</source>
        <translation>ไม่รู้จักตัวเลือก: %1</translation>
    </message>
    <message>
        <source>オプション %1 は値を取りません</source>
        <translation>ตัวเลือก %1 ไม่รับค่า</translation>
    </message>
    <message>
        <source>オプション %1 には値が必要です</source>
        <translation>ตัวเลือก %1 ต้องมีค่า</translation>
    </message>
    <message>
        <source>--title の値が空です</source>
        <translation>ค่าของ --title ว่างเปล่า</translation>
    </message>
    <message>
        <source>入力ファイルを指定してください</source>
        <translation>โปรดระบุไฟล์ต้นฉบับ</translation>
    </message>
    <message>
        <source>入力ファイルと出力ファイルを指定してください</source>
        <translation>โปรดระบุไฟล์ต้นฉบับและไฟล์ผลลัพธ์</translation>
    </message>
    <message>
        <source>出力ファイルを指定してください</source>
        <translation>โปรดระบุไฟล์ผลลัพธ์</translation>
    </message>
    <message>
        <source>引数が多すぎます: %1</source>
        <translation>อาร์กิวเมนต์มากเกินไป: %1</translation>
    </message>
    <message>
        <source>入力ファイル名が空です</source>
        <translation>ชื่อไฟล์ต้นฉบับว่างเปล่า</translation>
    </message>
    <message>
        <source>出力ファイル名が空です</source>
        <translation>ชื่อไฟล์ผลลัพธ์ว่างเปล่า</translation>
    </message>
    <message>
        <source>StarDict 辞書形式は複数のファイル（.ifo、.idx、.dict.dz など）になるため、標準出力には書き出せません。出力ファイル名（NAME.ifo）を指定してください</source>
        <translation>พจนานุกรม StarDict ประกอบด้วยหลายไฟล์ (.ifo, .idx, .dict.dz ฯลฯ) จึงเขียนออกทางเอาต์พุตมาตรฐานไม่ได้ โปรดระบุชื่อไฟล์ผลลัพธ์ (NAME.ifo)</translation>
    </message>
    <message>
        <source>StarDict 辞書形式と SQLite データベースの文字コードは UTF-8 だけです（-e utf8 を指定するか、-e を省いてください）</source>
        <translation>พจนานุกรม StarDict และฐานข้อมูล SQLite ใช้การเข้ารหัส UTF-8 เท่านั้น (โปรดระบุ -e utf8 หรือไม่ต้องระบุ -e)</translation>
    </message>
    <message>
        <source>StarDict 辞書形式と SQLite データベースには BOM を出力できません（--bom を省いてください）</source>
        <translation>พจนานุกรม StarDict และฐานข้อมูล SQLite ใส่ BOM ไม่ได้ (โปรดนำ --bom ออก)</translation>
    </message>
    <message>
        <source>使い方: ranvelt-convert [オプション] 入力.dbf 出力ファイル
        ranvelt-convert --info 入力.dbf
詳しくは ranvelt-convert --help を参照してください。
</source>
        <translation>วิธีใช้: ranvelt-convert [ตัวเลือก]... ต้นฉบับ.dbf ไฟล์ผลลัพธ์
      ranvelt-convert --info ต้นฉบับ.dbf
ดูรายละเอียดได้ที่ ranvelt-convert --help
</translation>
    </message>
    <message>
        <source>変換を中止しました。</source>
        <translation>หยุดการแปลงแล้ว</translation>
    </message>
    <message>
        <source>入力ファイルが見つかりません: %1</source>
        <translation>ไม่พบไฟล์ต้นฉบับ: %1</translation>
    </message>
    <message>
        <source>このデータベースファイルには変換できるレコードがありません。</source>
        <translation>ไฟล์ฐานข้อมูลนี้ไม่มีระเบียนที่แปลงได้</translation>
    </message>
    <message>
        <source>予期しないエラーが発生しました: %1</source>
        <translation>เกิดข้อผิดพลาดที่ไม่คาดคิด: %1</translation>
    </message>
    <message>
        <source>作成するデータ: タイ-日辞書（既定）、日-タイ辞書</source>
        <translation>ข้อมูลที่จะสร้าง: พจนานุกรมไทย-ญี่ปุ่น (ค่าเริ่มต้น) หรือญี่ปุ่น-ไทย</translation>
    </message>
    <message>
        <source>文字コード（既定は tis-sjis）
tis-sjis: TIS（タイ語）/シフトJIS（日本語）、utf8: UTF-8、
utf16: UTF-16、utf16be: UTF-16 big endian、
thaifont: お手軽タイ語TrueTypeフォント用</source>
        <translation>การเข้ารหัส (ค่าเริ่มต้น tis-sjis)
tis-sjis: TIS-620 (ไทย) / Shift_JIS (ญี่ปุ่น), utf8: UTF-8,
utf16: UTF-16, utf16be: UTF-16 big endian,
thaifont: สำหรับฟอนต์ TrueType ภาษาไทยแบบง่าย</translation>
    </message>
    <message>
        <source>BOM（Byte Order Mark）を出力する（utf16、utf16be の既定）
tis-sjis と thaifont には BOM はありません</source>
        <translation>เขียน BOM (Byte Order Mark; ค่าเริ่มต้นของ utf16 และ utf16be)
tis-sjis และ thaifont ไม่มี BOM</translation>
    </message>
    <message>
        <source>BOM を出力しない（utf8 の既定）</source>
        <translation>ไม่เขียน BOM (ค่าเริ่มต้นของ utf8)</translation>
    </message>
    <message>
        <source>英語データを含めない</source>
        <translation>ไม่รวมข้อมูลภาษาอังกฤษ</translation>
    </message>
    <message>
        <source>品詞データを含める（既定）</source>
        <translation>รวมข้อมูลชนิดของคำ (ค่าเริ่มต้น)</translation>
    </message>
    <message>
        <source>品詞データを含めない</source>
        <translation>ไม่รวมข้อมูลชนิดของคำ</translation>
    </message>
    <message>
        <source>品詞を日本語で表示する（既定）
日-タイ辞書を tis-sjis で作るときも日本語で表示する</source>
        <translation>แสดงชนิดของคำเป็นภาษาญี่ปุ่น (ค่าเริ่มต้น)
รวมถึงเมื่อสร้างพจนานุกรมญี่ปุ่น-ไทยด้วย tis-sjis</translation>
    </message>
    <message>
        <source>品詞を日本語でなく英語の略語で表示する
（日-タイ辞書を tis-sjis で作るときは、--pos-japanese がなければ
英語の略語です）</source>
        <translation>แสดงชนิดของคำเป็นตัวย่อภาษาอังกฤษแทนภาษาญี่ปุ่น
(พจนานุกรมญี่ปุ่น-ไทยที่ใช้ tis-sjis จะใช้ตัวย่อภาษาอังกฤษ
หากไม่ได้ระบุ --pos-japanese)</translation>
    </message>
    <message>
        <source>データベースのファイル情報を表示して終了する</source>
        <translation>แสดงข้อมูลไฟล์ของฐานข้อมูลแล้วออก</translation>
    </message>
    <message>
        <source>メッセージの言語: 日本語、英語、タイ語
（既定は環境変数 LANGUAGE、LC_ALL、LC_MESSAGES、LANG の順に決まり、
th ならタイ語、en なら英語、それ以外は日本語）</source>
        <translation>ภาษาของข้อความ: ญี่ปุ่น อังกฤษ หรือไทย
(ค่าเริ่มต้นกำหนดจาก LANGUAGE, LC_ALL, LC_MESSAGES, LANG
ตามลำดับ: th เป็นภาษาไทย en เป็นภาษาอังกฤษ นอกนั้นเป็นภาษาญี่ปุ่น)</translation>
    </message>
    <message>
        <source>変換に成功したときは何も表示しない（エラーは表示する）</source>
        <translation>ไม่แสดงอะไรเมื่อแปลงสำเร็จ (ยังคงแสดงข้อผิดพลาด)</translation>
    </message>
    <message>
        <source>この説明を表示して終了する</source>
        <translation>แสดงคำอธิบายนี้แล้วออก</translation>
    </message>
    <message>
        <source>バージョンを表示して終了する</source>
        <translation>แสดงเวอร์ชันแล้วออก</translation>
    </message>
    <message>
        <source>使い方: ranvelt-convert [オプション] 入力.dbf 出力ファイル
        ranvelt-convert --info 入力.dbf

Velmar氏作成のタイ語辞書データファイル（dBASE III 形式）を辞書テキストファイルに変換します。

オプション:
</source>
        <translation>วิธีใช้: ranvelt-convert [ตัวเลือก]... ต้นฉบับ.dbf ไฟล์ผลลัพธ์
      ranvelt-convert --info ต้นฉบับ.dbf

แปลงไฟล์ข้อมูลพจนานุกรมภาษาไทยของคุณ Velmar (รูปแบบ dBASE III) เป็นไฟล์พจนานุกรมแบบข้อความ

ตัวเลือก:
</translation>
    </message>
    <message>
        <source>
値は &quot;--format=csv&quot;、&quot;--format csv&quot;、&quot;-f csv&quot;、&quot;-fcsv&quot; のどの形でも指定できます。
1 文字のオプションはまとめて指定できます（&quot;-qf csv&quot; は &quot;-q -f csv&quot; と同じです）。
&quot;--&quot; より後の引数はすべてファイル名とみなします。
入力ファイルに &quot;-&quot; を指定すると標準入力から読み込み、出力ファイルに &quot;-&quot; を指定すると
標準出力に書き出します（&quot;-&quot; という名前のファイルは &quot;./-&quot; と指定してください）。
stardict は標準出力には書き出せません。

出力は一時ファイルに書き、変換が完了してから出力ファイルと置き換えます。
変換中に Ctrl+C を押すか、SIGTERM または SIGHUP を受けると変換を中止します。
出力先にあったファイルは変換前のまま残り、作りかけの一時ファイルだけが削除されます。
もう一度押す（受ける）と、一時ファイルを削除して直ちに終了します。
出力先がファイルでないとき（デバイスや名前付きパイプ）は一時ファイルを使わずに直接書き込むため、
中止までに書き込んだデータは取り消せません。

終了ステータス:
  0    変換が完了した（--info では、ファイル情報を表示した）
  1    入力ファイルがない、データベースファイルが不正、または変換に失敗した
  2    コマンドラインの誤り（不明なオプション、引数の不足、不正な値、
       変換前と同じ変換後のファイル名）
  129  SIGHUP で変換を中止した
  130  Ctrl+C（SIGINT）で変換を中止した
  143  SIGTERM で変換を中止した

例:
  データベースのファイル情報を表示する:
    ranvelt-convert --info THAIDIC.dbf
  日-タイ辞書を StarDict 辞書形式で書き出す（GoldenDict や KOReader で使えます）:
    ranvelt-convert -d japanese-thai -f stardict --title 日タイ辞書 THAIDIC.dbf jt.ifo
  UTF-8 の TSV を標準出力に書き出し、「猫」を含む行だけを表示する:
    ranvelt-convert -qf tsv -e utf8 THAIDIC.dbf - | grep 猫
</source>
        <translation>
ระบุค่าได้ทั้งแบบ &quot;--format=csv&quot;, &quot;--format csv&quot;, &quot;-f csv&quot; และ &quot;-fcsv&quot;
ตัวเลือกอักษรเดียวรวมกันได้ (&quot;-qf csv&quot; เท่ากับ &quot;-q -f csv&quot;)
อาร์กิวเมนต์ทั้งหมดหลัง &quot;--&quot; ถือเป็นชื่อไฟล์
ถ้าระบุไฟล์ต้นฉบับเป็น &quot;-&quot; จะอ่านจากอินพุตมาตรฐาน ถ้าระบุไฟล์ผลลัพธ์เป็น &quot;-&quot;
จะเขียนออกทางเอาต์พุตมาตรฐาน (ไฟล์ชื่อ &quot;-&quot; ให้ระบุเป็น &quot;./-&quot;)
stardict เขียนออกทางเอาต์พุตมาตรฐานไม่ได้

ผลลัพธ์จะเขียนลงไฟล์ชั่วคราวก่อน แล้วจึงแทนที่ไฟล์ผลลัพธ์เมื่อแปลงเสร็จ
ถ้ากด Ctrl+C หรือได้รับ SIGTERM หรือ SIGHUP ระหว่างแปลง การแปลงจะหยุด
ไฟล์ที่มีอยู่ที่ปลายทางจะคงเดิม และลบเฉพาะไฟล์ชั่วคราวที่ยังไม่เสร็จ
ถ้ากด (ได้รับ) อีกครั้ง จะลบไฟล์ชั่วคราวแล้วออกทันที
ถ้าปลายทางไม่ใช่ไฟล์ (อุปกรณ์หรือไปป์แบบมีชื่อ) จะเขียนลงไปโดยตรงโดยไม่ใช้ไฟล์ชั่วคราว
จึงยกเลิกข้อมูลที่เขียนไปแล้วก่อนหยุดไม่ได้

สถานะเมื่อออก:
  0    แปลงเสร็จสมบูรณ์ (สำหรับ --info คือแสดงข้อมูลไฟล์แล้ว)
  1    ไม่พบไฟล์ต้นฉบับ ไฟล์ฐานข้อมูลไม่ถูกต้อง หรือแปลงไม่สำเร็จ
  2    บรรทัดคำสั่งผิดพลาด (ตัวเลือกที่ไม่รู้จัก อาร์กิวเมนต์ไม่ครบ ค่าไม่ถูกต้อง
       หรือชื่อไฟล์ผลลัพธ์ซ้ำกับไฟล์ต้นฉบับ)
  129  หยุดการแปลงด้วย SIGHUP
  130  หยุดการแปลงด้วย Ctrl+C (SIGINT)
  143  หยุดการแปลงด้วย SIGTERM

ตัวอย่าง:
  แสดงข้อมูลไฟล์ของฐานข้อมูล:
    ranvelt-convert --info THAIDIC.dbf
  เขียนพจนานุกรมญี่ปุ่น-ไทยในรูปแบบพจนานุกรม StarDict (ใช้กับ GoldenDict และ KOReader ได้):
    ranvelt-convert -d japanese-thai -f stardict --title ญี่ปุ่น-ไทย \
      THAIDIC.dbf jt.ifo
  เขียน TSV แบบ UTF-8 ออกทางเอาต์พุตมาตรฐาน และแสดงเฉพาะบรรทัดที่มีคำว่า 猫 (แมว):
    ranvelt-convert -qf tsv -e utf8 THAIDIC.dbf - | grep 猫
</translation>
    </message>
    <message>
        <source>Yomitan 辞書形式の文字コードは UTF-8 だけです（-e utf8 を指定するか、-e を省いてください）</source>
        <translation>พจนานุกรม Yomitan ใช้การเข้ารหัส UTF-8 เท่านั้น (โปรดระบุ -e utf8 หรือไม่ต้องระบุ -e)</translation>
    </message>
    <message>
        <source>Yomitan 辞書形式には BOM を出力できません（--bom を省いてください）</source>
        <translation>พจนานุกรม Yomitan ใส่ BOM ไม่ได้ (โปรดนำ --bom ออก)</translation>
    </message>
    <message>
        <source>--title は StarDict 辞書形式（-f stardict）と Yomitan 辞書形式（-f yomitan）でだけ指定できます</source>
        <translation>ระบุ --title ได้เฉพาะกับพจนานุกรม StarDict (-f stardict) และพจนานุกรม Yomitan (-f yomitan) เท่านั้น</translation>
    </message>
    <message>
        <source>ファイル形式（既定は pdic）
pdic: PDICテキスト辞書形式、csv: カンマ区切りテキスト形式、
tsv: タブ区切りテキスト形式、sql: SQLテーブル定義形式、
stardict: StarDict 辞書形式、sqlite: SQLite データベース、
yomitan: Yomitan 辞書形式（.zip）
stardict は NAME.ifo、NAME.idx、NAME.dict.dz（日-タイ辞書では NAME.syn も）
を書き出します。出力ファイルには NAME.ifo を指定してください
stardict、sqlite と yomitan の文字コードは UTF-8 だけです（BOM なし）</source>
        <translation>รูปแบบไฟล์ (ค่าเริ่มต้น pdic)
pdic: พจนานุกรมข้อความ PDIC, csv: ข้อความคั่นด้วยจุลภาค,
tsv: ข้อความคั่นด้วยแท็บ, sql: นิยามตาราง SQL,
stardict: พจนานุกรม StarDict, sqlite: ฐานข้อมูล SQLite,
yomitan: พจนานุกรม Yomitan (.zip)
stardict จะเขียน NAME.ifo, NAME.idx, NAME.dict.dz
(และ NAME.syn สำหรับพจนานุกรมญี่ปุ่น-ไทย)
โปรดระบุ NAME.ifo เป็นไฟล์ผลลัพธ์
stardict, sqlite และ yomitan ใช้ UTF-8 เท่านั้น (ไม่มี BOM)</translation>
    </message>
    <message>
        <source>StarDict 辞書と Yomitan 辞書の名前
（既定は出力ファイル名から .ifo または .zip を除いたもの）</source>
        <translation>ชื่อของพจนานุกรม StarDict หรือ Yomitan (ค่าเริ่มต้นคือชื่อไฟล์ผลลัพธ์
ที่ตัด .ifo หรือ .zip ออก)</translation>
    </message>
    <message>
        <source>--sql-dialect は SQLテーブル定義形式（-f sql）でだけ指定できます</source>
        <translation>ระบุ --sql-dialect ได้เฉพาะกับ SQL (-f sql) เท่านั้น</translation>
    </message>
    <message>
        <source>--if-exists は SQLテーブル定義形式（-f sql）でだけ指定できます</source>
        <translation>ระบุ --if-exists ได้เฉพาะกับ SQL (-f sql) เท่านั้น</translation>
    </message>
    <message>
        <source>--header はカンマ区切り（-f csv）とタブ区切り（-f tsv）のテキスト形式でだけ指定できます</source>
        <translation>ระบุ --header ได้เฉพาะกับข้อความคั่นด้วยจุลภาค (-f csv) และคั่นด้วยแท็บ (-f tsv) เท่านั้น</translation>
    </message>
    <message>
        <source>--full-text は SQLite データベース（-f sqlite）でだけ指定できます</source>
        <translation>ระบุ --full-text ได้เฉพาะกับฐานข้อมูล SQLite (-f sqlite) เท่านั้น</translation>
    </message>
    <message>
        <source>PostgreSQL 用の SQL（--sql-dialect postgresql）の文字コードは utf8、utf16、utf16be だけです。PostgreSQL には、タイ語と日本語で文字コードの違うこのファイル（tis-sjis）や、タイ語をフォントの文字で書いたファイル（thaifont）に当たるクライアントの文字コードがありません（-e utf8 を指定するか、-e を省いてください）</source>
        <translation>SQL สำหรับ PostgreSQL (--sql-dialect postgresql) ใช้รหัสอักขระได้เฉพาะ utf8, utf16, utf16be: PostgreSQL ไม่มีรหัสอักขระฝั่งไคลเอนต์สำหรับไฟล์ที่ภาษาไทยกับภาษาญี่ปุ่นใช้รหัสต่างกัน (tis-sjis) หรือไฟล์ที่เขียนภาษาไทยด้วยอักขระของฟอนต์ (thaifont) (ระบุ -e utf8 หรือไม่ต้องระบุ -e)</translation>
    </message>
    <message>
        <source>SQLite 用の SQL（--sql-dialect sqlite）の文字コードは UTF-8 だけです（-e utf8 を指定するか、-e を省いてください）</source>
        <translation>SQL สำหรับ SQLite (--sql-dialect sqlite) ใช้ได้เฉพาะ UTF-8 (ระบุ -e utf8 หรือไม่ต้องระบุ -e)</translation>
    </message>
    <message>
        <source>sql の書き方: MySQL・MariaDB（既定）、PostgreSQL、SQLite
postgresql は utf8、utf16、utf16be、sqlite は utf8 だけです（-e を省くと utf8）</source>
        <translation>รูปแบบ SQL ของ sql: MySQL และ MariaDB (ค่าเริ่มต้น),
PostgreSQL, SQLite
postgresql ใช้ utf8, utf16, utf16be; sqlite ใช้ utf8
เท่านั้น (ถ้าไม่ระบุ -e จะเป็น utf8)</translation>
    </message>
    <message>
        <source>sql を読み込む先に thaidic テーブルがあるとき: エラーで止める（既定）、
削除して作り直す、そのテーブルに行を追加する
replace はそのデータベースにある thaidic テーブルをデータごと削除します</source>
        <translation>เมื่อฐานข้อมูลปลายทางมีตาราง thaidic อยู่แล้ว:
หยุดพร้อมข้อผิดพลาด (ค่าเริ่มต้น), ลบแล้วสร้างใหม่
หรือเพิ่มแถวลงในตารางนั้น
replace จะลบตาราง thaidic ของฐานข้อมูลนั้น
พร้อมข้อมูลทั้งหมด</translation>
    </message>
    <message>
        <source>csv と tsv の 1 行目に列名（Thai、Japanese、English、Hinshi）を書く</source>
        <translation>เขียนชื่อคอลัมน์ (Thai, Japanese, English, Hinshi)
เป็นบรรทัดแรกของ csv และ tsv</translation>
    </message>
    <message>
        <source>削除マークの付いたレコードを変換しない（どの形式でも）</source>
        <translation>ข้ามระเบียนที่มีเครื่องหมายลบ (ทุกรูปแบบ)</translation>
    </message>
    <message>
        <source>sqlite に全文検索索引（FTS5 trigram、3 文字以上）を加える
作成に索引なしの数倍の時間がかかります</source>
        <translation>เพิ่มดัชนีค้นหาข้อความเต็ม (FTS5 trigram,
ตั้งแต่ 3 อักขระ) ให้ sqlite การสร้างใช้เวลา
หลายเท่าของไฟล์ที่ไม่มีดัชนี</translation>
    </message>
</context>
<context>
    <name>ranvelt::frmMain</name>
    <message>
        <source>1. Velmar氏作成のタイ語辞書データファイルの指定</source>
        <translation>1. เลือกไฟล์ข้อมูลพจนานุกรมภาษาไทยของคุณ Velmar</translation>
    </message>
    <message>
        <source>参照...</source>
        <translation>เรียกดู...</translation>
    </message>
    <message>
        <source>Velmar氏作成のタイ語辞書データファイル</source>
        <translation>ไฟล์ข้อมูลพจนานุกรมภาษาไทยของคุณ Velmar</translation>
    </message>
    <message>
        <source>2. 変換オプションの指定</source>
        <translation>2. กำหนดตัวเลือกการแปลง</translation>
    </message>
    <message>
        <source>作成するデータ：</source>
        <translation>ข้อมูลที่จะสร้าง:</translation>
    </message>
    <message>
        <source>タイ-日辞書</source>
        <translation>ไทย-ญี่ปุ่น</translation>
    </message>
    <message>
        <source>日-タイ辞書</source>
        <translation>ญี่ปุ่น-ไทย</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>วิธีใช้</translation>
    </message>
    <message>
        <source>ファイル形式：</source>
        <translation>รูปแบบไฟล์:</translation>
    </message>
    <message>
        <source>文字コード：</source>
        <translation>การเข้ารหัส:</translation>
    </message>
    <message>
        <source>BOM（Byte Order Mark）を出力する</source>
        <translation>เขียน BOM (Byte Order Mark)</translation>
    </message>
    <message>
        <source>英語データを含める</source>
        <translation>รวมข้อมูลภาษาอังกฤษ</translation>
    </message>
    <message>
        <source>品詞データを含める</source>
        <translation>รวมข้อมูลชนิดของคำ</translation>
    </message>
    <message>
        <source>品詞を日本語で表示する</source>
        <translation>แสดงชนิดของคำเป็นภาษาญี่ปุ่น</translation>
    </message>
    <message>
        <source>3. 変換したデータを保存するファイル名の指定</source>
        <translation>3. ตั้งชื่อไฟล์สำหรับบันทึกข้อมูลที่แปลงแล้ว</translation>
    </message>
    <message>
        <source>Version 1.0  Ranvelt 開発チーム</source>
        <translation>เวอร์ชัน 1.0  ทีมพัฒนา Ranvelt</translation>
    </message>
    <message>
        <source>辞書データファイルを参照</source>
        <translation>เรียกดูไฟล์ข้อมูลพจนานุกรม</translation>
    </message>
    <message>
        <source>保存するファイル名を参照</source>
        <translation>เรียกดูไฟล์ที่จะบันทึก</translation>
    </message>
    <message numerus="yes">
        <source>次のファイルは既に存在します。置き換えますか？</source>
        <translation>
            <numerusform>ไฟล์ต่อไปนี้มีอยู่แล้ว ต้องการแทนที่หรือไม่</numerusform>
        </translation>
    </message>
    <message>
        <source>ヘルプファイルを開けませんでした。</source>
        <translation>ไม่สามารถเปิดไฟล์วิธีใช้ได้</translation>
    </message>
    <message>
        <source>辞書データの入手先を開けませんでした。</source>
        <translation>ไม่สามารถเปิดหน้าแหล่งที่มาของข้อมูลพจนานุกรมได้</translation>
    </message>
    <message>
        <source>データベースファイルが見つかりません: %1</source>
        <translation>ไม่พบไฟล์ฐานข้อมูล: %1</translation>
    </message>
    <message>
        <source>変換開始</source>
        <translation>เริ่มแปลง</translation>
    </message>
    <message>
        <source>変換中止</source>
        <translation>หยุดแปลง</translation>
    </message>
    <message>
        <source>変換エラー</source>
        <translation>การแปลงผิดพลาด</translation>
    </message>
    <message>
        <source>ファイル情報：</source>
        <translation>ข้อมูลไฟล์:</translation>
    </message>
    <message>
        <source>ファイル情報：&#x3000;データを読み込み中・・・</source>
        <translation>ข้อมูลไฟล์:  กำลังอ่านข้อมูล...</translation>
    </message>
    <message>
        <source>不正な変換後のファイル名</source>
        <translation>ชื่อไฟล์ผลลัพธ์ไม่ถูกต้อง</translation>
    </message>
    <message>
        <source>Velmar氏作成のタイ語辞書データファイルを開く</source>
        <translation>เปิดไฟล์ข้อมูลพจนานุกรมภาษาไทยของคุณ Velmar</translation>
    </message>
    <message>
        <source>変換後のファイル名を指定</source>
        <translation>ระบุชื่อไฟล์ผลลัพธ์</translation>
    </message>
    <message>
        <source>dBase互換データベースファイル (*.dbf)</source>
        <translation>ไฟล์ฐานข้อมูลที่เข้ากันได้กับ dBase (*.dbf)</translation>
    </message>
    <message>
        <source>全てのファイル (*.*)</source>
        <translation>ทุกไฟล์ (*.*)</translation>
    </message>
    <message>
        <source>指定されたフォルダーが存在しません。<byte value="xd"/>
フォルダーを確認してください。</source>
        <translation>ไม่มีโฟลเดอร์ที่ระบุ<byte value="xd"/>
โปรดตรวจสอบโฟลเดอร์</translation>
    </message>
    <message>
        <source>PDICテキスト辞書形式 (*.txt)</source>
        <translation>พจนานุกรมข้อความ PDIC (*.txt)</translation>
    </message>
    <message>
        <source>カンマ区切りテキスト形式 (*.csv)</source>
        <translation>ข้อความคั่นด้วยจุลภาค (*.csv)</translation>
    </message>
    <message>
        <source>タブ区切りテキスト形式 (*.txt)</source>
        <translation>ข้อความคั่นด้วยแท็บ (*.txt)</translation>
    </message>
    <message>
        <source>SQLテーブル定義形式 (*.sql)</source>
        <translation>นิยามตาราง SQL (*.sql)</translation>
    </message>
    <message>
        <source>StarDict 辞書形式 (*.ifo)</source>
        <translation>พจนานุกรม StarDict (*.ifo)</translation>
    </message>
    <message>
        <source>SQLite データベース (*.sqlite)</source>
        <translation>ฐานข้อมูล SQLite (*.sqlite)</translation>
    </message>
    <message>
        <source>TIS（タイ語）/シフトJIS（日本語）</source>
        <translation>TIS-620 (ไทย) / Shift_JIS (ญี่ปุ่น)</translation>
    </message>
    <message>
        <source>ユニコード（UTF-8）</source>
        <translation>ยูนิโค้ด (UTF-8)</translation>
    </message>
    <message>
        <source>ユニコード（UTF-16）</source>
        <translation>ยูนิโค้ด (UTF-16)</translation>
    </message>
    <message>
        <source>ユニコード（UTF-16 big endian）</source>
        <translation>ยูนิโค้ด (UTF-16 big endian)</translation>
    </message>
    <message>
        <source>お手軽タイ語TrueTypeフォント用</source>
        <translation>สำหรับฟอนต์ TrueType ภาษาไทยแบบง่าย</translation>
    </message>
    <message>
        <source>Yomitan 辞書形式 (*.zip)</source>
        <translation>พจนานุกรม Yomitan (*.zip)</translation>
    </message>
</context>
</TS>
