<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja">
<context>
    <name>DatabaseReader</name>
    <message>
        <source>不正なデータベースファイル</source>
        <translation>Invalid database file</translation>
    </message>
    <message>
        <source>データベースファイルの読み込みエラー</source>
        <translation>Error reading the database file</translation>
    </message>
    <message>
        <source>データベースファイルが途中で切れています。（ヘッダーのレコード数 %1 件に対し、ファイルには %2 件分のデータしかありません）</source>
        <translation>The database file is incomplete. (Records in the header: %1; records present in the file: %2)</translation>
    </message>
    <message>
        <source>データベースファイルを開けませんでした。</source>
        <translation>Could not open the database file.</translation>
    </message>
    <message>
        <source>このファイルは dBASE III 互換のデータベースファイルではありません。</source>
        <translation>This file is not a dBASE III compatible database file.</translation>
    </message>
    <message>
        <source>このファイルはVelmar氏作成のタイ語辞書データベースファイルではない可能性が大です。</source>
        <translation>This file is most likely not Velmar&apos;s Thai dictionary database file.</translation>
    </message>
    <message>
        <source>このデータベースファイルにはレコードが 1 件もありません。</source>
        <translation>This database file contains no records.</translation>
    </message>
    <message>
        <source>このデータベースファイルのレコード数が正しくありません。（ヘッダーのレコード数 %1 件）</source>
        <translation>The record count of this database file is invalid. (Records in the header: %1)</translation>
    </message>
    <message>
        <source>メモリが足りないため、データベースファイルを読み込めませんでした。（レコード数 %1 件）</source>
        <translation>There is not enough memory to read the database file. (Records: %1)</translation>
    </message>
    <message>
        <source>データベースファイルを読み込めませんでした。</source>
        <translation>Could not read the database file.</translation>
    </message>
    <message>
        <source>ファイル情報：&#x3000;レコード数 = %1&#x3000;最終更新日 = %2</source>
        <translation>File information:  Records: %1   Updated: %2</translation>
    </message>
    <message>
        <source>%1年%2月%3日</source>
        <comment>%1 year, %2 month, %3 day, %4 month name, %5 Buddhist Era year</comment>
        <translation>%4 %3, %1</translation>
    </message>
</context>
<context>
    <name>FileReasons</name>
    <message>
        <source>Windows がデバイスに使う名前です（CON、NUL、COM1 など）。別のファイル名を指定してください</source>
        <translation>a name Windows keeps for devices (CON, NUL, COM1 and the like); choose another file name</translation>
    </message>
    <message>
        <source>通常のファイルではありません（名前付きパイプです）</source>
        <translation>not a regular file, but a named pipe</translation>
    </message>
    <message>
        <source>通常のファイルではありません（デバイスです）</source>
        <translation>not a regular file, but a device</translation>
    </message>
    <message>
        <source>通常のファイルではありません（ソケットです）</source>
        <translation>not a regular file, but a socket</translation>
    </message>
    <message>
        <source>通常のファイルではありません</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>ファイルまたはフォルダーが見つかりません</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>アクセスが許可されていません</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>操作が許可されていません</source>
        <translation>operation not permitted</translation>
    </message>
    <message>
        <source>ディスクの空き領域が足りません</source>
        <translation>not enough free space on the disk</translation>
    </message>
    <message>
        <source>読み取り専用のファイルシステムです</source>
        <translation>the file system is read-only</translation>
    </message>
    <message>
        <source>ファイル名が長すぎます</source>
        <translation>the file name is too long</translation>
    </message>
    <message>
        <source>通常のファイルではありません（フォルダーです）</source>
        <translation>not a regular file, but a folder</translation>
    </message>
    <message>
        <source>入出力エラーが発生しました</source>
        <translation>an input/output error occurred</translation>
    </message>
    <message>
        <source>ファイル名に使えない文字が含まれています</source>
        <translation>the file name holds characters that cannot be used</translation>
    </message>
    <message>
        <source>メモリが足りません</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>ICU の照合ライブラリ</source>
        <translation>ICU&apos;s collation library</translation>
    </message>
    <message>
        <source>%1（%2）を読み込めませんでした: %3</source>
        <translation>Could not load %1 (%2): %3</translation>
    </message>
    <message>
        <source>SQLite ライブラリ</source>
        <translation>the SQLite library</translation>
    </message>
    <message>
        <source>zlib ライブラリ</source>
        <translation>the zlib library</translation>
    </message>
    <message>
        <source>通常のファイルではありません（名前付きパイプです）。複数のファイルからなる形式は通常のファイルにしか書き出せません</source>
        <translation>not a regular file, but a named pipe; a format of several files can only be written to regular files</translation>
    </message>
    <message>
        <source>通常のファイルではありません（ソケットです）。複数のファイルからなる形式は通常のファイルにしか書き出せません</source>
        <translation>not a regular file, but a socket; a format of several files can only be written to regular files</translation>
    </message>
    <message>
        <source>通常のファイルではありません（デバイスです）。複数のファイルからなる形式は通常のファイルにしか書き出せません</source>
        <translation>not a regular file, but a device; a format of several files can only be written to regular files</translation>
    </message>
    <message>
        <source>誰でも書き込めるフォルダーにある他のユーザーのシンボリックリンクです（安全のため、たどりません）</source>
        <translation>another user's symbolic link in a folder that anyone may write (not followed, for safety)</translation>
    </message>
    <message>
        <source>中止しました</source>
        <translation>stopped</translation>
    </message>
</context>
<context>
    <name>Months</name>
    <message>
        <source>1月</source>
        <translation>Jan</translation>
    </message>
    <message>
        <source>2月</source>
        <translation>Feb</translation>
    </message>
    <message>
        <source>3月</source>
        <translation>Mar</translation>
    </message>
    <message>
        <source>4月</source>
        <translation>Apr</translation>
    </message>
    <message>
        <source>5月</source>
        <translation>May</translation>
    </message>
    <message>
        <source>6月</source>
        <translation>Jun</translation>
    </message>
    <message>
        <source>7月</source>
        <translation>Jul</translation>
    </message>
    <message>
        <source>8月</source>
        <translation>Aug</translation>
    </message>
    <message>
        <source>9月</source>
        <translation>Sep</translation>
    </message>
    <message>
        <source>10月</source>
        <translation>Oct</translation>
    </message>
    <message>
        <source>11月</source>
        <translation>Nov</translation>
    </message>
    <message>
        <source>12月</source>
        <translation>Dec</translation>
    </message>
</context>
<context>
    <name>RunMessages</name>
    <message>
        <source>（理由：%1）</source>
        <translation>(Reason: %1)</translation>
    </message>
    <message>
        <source>出力先のファイルは変更されていません。</source>
        <translation>The output file has not been changed.</translation>
    </message>
    <message>
        <source>出力先には途中までのデータが書き込まれています。</source>
        <translation>Part of the data has been written to the output.</translation>
    </message>
    <message>
        <source>出力先のファイルは途中まで書き換えられている可能性があります。</source>
        <translation>The output file may have been partly overwritten.</translation>
    </message>
    <message>
        <source>出力先のファイルの一部だけが新しいものに置き換えられています。</source>
        <translation>Only some of the output files have been replaced with new ones.</translation>
    </message>
    <message>
        <source>標準出力</source>
        <translation>standard output</translation>
    </message>
    <message>
        <source>日本語データ部分を解析中 ・・・ </source>
        <translation>Analyzing the Japanese data ... </translation>
    </message>
    <message>
        <source>日-タイ辞書データに変換中 ・・・ </source>
        <translation>Converting to a Japanese–Thai dictionary ... </translation>
    </message>
    <message>
        <source>辞書データを変換中 ・・・ </source>
        <translation>Converting the dictionary data ... </translation>
    </message>
    <message>
        <source>辞書データを仕上げ中 ・・・ </source>
        <translation>Finishing the dictionary ... </translation>
    </message>
    <message numerus="yes">
        <source>%n 個の日本語-タイ語データを作成しました。</source>
        <translation>
            <numerusform>Created %n Japanese–Thai entry.</numerusform>
            <numerusform>Created %n Japanese–Thai entries.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 個のレコードを変換しました。</source>
        <translation>
            <numerusform>Converted %n record.</numerusform>
            <numerusform>Converted %n records.</numerusform>
        </translation>
    </message>
    <message>
        <source>出力先はファイルではないため、中止までに書き出したデータは取り消せません。</source>
        <translation>The output is not a file, so the data written before the stop cannot be taken back.</translation>
    </message>
    <message>
        <source>出力ファイルを書き込み用に開けませんでした。</source>
        <translation>Could not open the output file for writing.</translation>
    </message>
    <message>
        <source>出力ファイルに書き込めませんでした。</source>
        <translation>Could not write to the output file.</translation>
    </message>
    <message>
        <source>出力ファイルの書き込みを完了できませんでした。</source>
        <translation>Could not finish writing the output file.</translation>
    </message>
    <message>
        <source>出力ファイルを置き換えられませんでした。</source>
        <translation>Could not replace the output file.</translation>
    </message>
    <message>
        <source>中止した変換の一時ファイルを削除できませんでした。</source>
        <translation>Could not delete the temporary file of the stopped conversion.</translation>
    </message>
    <message>
        <source>メモリが足りないため、変換を続けられませんでした。</source>
        <translation>There is not enough memory to go on with the conversion.</translation>
    </message>
    <message>
        <source>出力データを作成できませんでした。</source>
        <translation>Could not create the output data.</translation>
    </message>
    <message>
        <source>一時ファイルを削除できませんでした: %1</source>
        <translation>Could not delete the temporary file: %1</translation>
    </message>
    <message>
        <source>変換後のファイル名は変換前のファイル名と違うものを指定してください</source>
        <translation>Please give the output file a name other than that of the input file.</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>Please note</translation>
    </message>
    <message>
        <source>日-タイ辞書は、Velmar氏の元データ（タイ-日）から機械的に生成するため、<byte value="xd"/>
必ずしも正確な辞書とはならないことにご注意ください。</source>
        <translation>The Japanese–Thai dictionary is generated mechanically from Velmar&apos;s original (Thai–Japanese) data,<byte value="xd"/>
so please bear in mind that it is not necessarily an accurate dictionary.</translation>
    </message>
    <message>
        <source>日本語-タイ語データはありません。</source>
        <translation>No Japanese–Thai entries.</translation>
    </message>
    <message>
        <source>変換したレコードはありません。</source>
        <translation>No records converted.</translation>
    </message>
    <message numerus="yes">
        <source>変換したレコードは %n 個です。</source>
        <translation>
            <numerusform>From %n record.</numerusform>
            <numerusform>From %n records.</numerusform>
        </translation>
    </message>
    <message>
        <source>削除済みのレコードはありませんでした。</source>
        <translation>There were no deleted records.</translation>
    </message>
    <message numerus="yes">
        <source>削除済みの %n 個のレコードは除きました。</source>
        <translation>
            <numerusform>Left out %n deleted record.</numerusform>
            <numerusform>Left out %n deleted records.</numerusform>
        </translation>
    </message>
    <message>
        <source>元の内容は、同じフォルダー（そこに作れないときは一時フォルダー）の「.ファイル名.ranvelt-….old」に残してあります。</source>
        <translation>Its old contents are kept in “.NAME.ranvelt-….old” in the same folder (or in the temporary folder where none could be made there).</translation>
    </message>
</context>
<context>
    <name>ranvelt</name>
    <message>
        <source>使い方: ranvelt [オプション] [データベースファイル]
詳しくは ranvelt --help を参照してください。
</source>
        <translation>Usage: ranvelt [OPTION]... [DATABASE]
Try ranvelt --help for more.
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
        <translation>Usage: ranvelt [OPTION]... [DATABASE]

Opens the window that converts Velmar&apos;s Thai dictionary data file into
dictionary text files. Given a database file, it opens with that file read,
as when the file is dropped on the window.

Options:
      --lang ja|en|th   Language of the window: Japanese, English or Thai
                        (by default taken from LANGUAGE, LC_ALL, LC_MESSAGES
                        and LANG, in that order: th gives Thai, en English,
                        anything else Japanese)
  -h, --help            Show this help and exit
      --version         Show the version and exit

The standard options of the Qt toolkit (-platform, -style, ...) are accepted too.
For conversions on the command line, use ranvelt-convert.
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
        <translation>invalid value for --%1: &quot;%2&quot; (give one of %3)</translation>
    </message>
    <message>
        <source>不明なオプションです: %1</source>
        <translation>unknown option: %1</translation>
    </message>
    <message>
        <source>オプション %1 は値を取りません</source>
        <translation>option %1 takes no value</translation>
    </message>
    <message>
        <source>オプション %1 には値が必要です</source>
        <translation>option %1 needs a value</translation>
    </message>
    <message>
        <source>--title の値が空です</source>
        <translation>the value of --title is empty</translation>
    </message>
    <message>
        <source>入力ファイルを指定してください</source>
        <translation>please give the input file</translation>
    </message>
    <message>
        <source>入力ファイルと出力ファイルを指定してください</source>
        <translation>please give the input file and the output file</translation>
    </message>
    <message>
        <source>出力ファイルを指定してください</source>
        <translation>please give the output file</translation>
    </message>
    <message>
        <source>引数が多すぎます: %1</source>
        <translation>too many arguments: %1</translation>
    </message>
    <message>
        <source>入力ファイル名が空です</source>
        <translation>the input file name is empty</translation>
    </message>
    <message>
        <source>出力ファイル名が空です</source>
        <translation>the output file name is empty</translation>
    </message>
    <message>
        <source>StarDict 辞書形式は複数のファイル（.ifo、.idx、.dict.dz など）になるため、標準出力には書き出せません。出力ファイル名（NAME.ifo）を指定してください</source>
        <translation>a StarDict dictionary is several files (.ifo, .idx, .dict.dz and more), so it cannot be written to standard output; give an output file name (NAME.ifo)</translation>
    </message>
    <message>
        <source>StarDict 辞書形式と SQLite データベースの文字コードは UTF-8 だけです（-e utf8 を指定するか、-e を省いてください）</source>
        <translation>StarDict dictionaries and SQLite databases are UTF-8 only (give -e utf8, or leave -e out)</translation>
    </message>
    <message>
        <source>StarDict 辞書形式と SQLite データベースには BOM を出力できません（--bom を省いてください）</source>
        <translation>StarDict dictionaries and SQLite databases cannot have a BOM (leave --bom out)</translation>
    </message>
    <message>
        <source>使い方: ranvelt-convert [オプション] 入力.dbf 出力ファイル
        ranvelt-convert --info 入力.dbf
詳しくは ranvelt-convert --help を参照してください。
</source>
        <translation>Usage: ranvelt-convert [OPTION]... INPUT.dbf OUTPUT
       ranvelt-convert --info INPUT.dbf
Try ranvelt-convert --help for more.
</translation>
    </message>
    <message>
        <source>変換を中止しました。</source>
        <translation>The conversion was stopped.</translation>
    </message>
    <message>
        <source>入力ファイルが見つかりません: %1</source>
        <translation>Input file not found: %1</translation>
    </message>
    <message>
        <source>このデータベースファイルには変換できるレコードがありません。</source>
        <translation>This database file has no records that can be converted.</translation>
    </message>
    <message>
        <source>予期しないエラーが発生しました: %1</source>
        <translation>An unexpected error occurred: %1</translation>
    </message>
    <message>
        <source>作成するデータ: タイ-日辞書（既定）、日-タイ辞書</source>
        <translation>The dictionary to make: Thai–Japanese (default) or Japanese–Thai</translation>
    </message>
    <message>
        <source>文字コード（既定は tis-sjis）
tis-sjis: TIS（タイ語）/シフトJIS（日本語）、utf8: UTF-8、
utf16: UTF-16、utf16be: UTF-16 big endian、
thaifont: お手軽タイ語TrueTypeフォント用</source>
        <translation>Encoding (tis-sjis by default)
tis-sjis: TIS-620 (Thai) / Shift_JIS (Japanese),
utf8: UTF-8, utf16: UTF-16, utf16be: UTF-16 big endian,
thaifont: for the Handy Thai TrueType font</translation>
    </message>
    <message>
        <source>BOM（Byte Order Mark）を出力する（utf16、utf16be の既定）
tis-sjis と thaifont には BOM はありません</source>
        <translation>Write a BOM (byte order mark; default for utf16, utf16be)
tis-sjis and thaifont have no BOM</translation>
    </message>
    <message>
        <source>BOM を出力しない（utf8 の既定）</source>
        <translation>Write no BOM (the default for utf8)</translation>
    </message>
    <message>
        <source>英語データを含めない</source>
        <translation>Leave out the English translations</translation>
    </message>
    <message>
        <source>品詞データを含める（既定）</source>
        <translation>Include the part of speech (the default)</translation>
    </message>
    <message>
        <source>品詞データを含めない</source>
        <translation>Leave out the part of speech</translation>
    </message>
    <message>
        <source>品詞を日本語で表示する（既定）
日-タイ辞書を tis-sjis で作るときも日本語で表示する</source>
        <translation>Show the part of speech in Japanese (the default),
also in a Japanese–Thai dictionary in tis-sjis</translation>
    </message>
    <message>
        <source>品詞を日本語でなく英語の略語で表示する
（日-タイ辞書を tis-sjis で作るときは、--pos-japanese がなければ
英語の略語です）</source>
        <translation>Show the part of speech as English abbreviations
(a Japanese–Thai dictionary in tis-sjis has them
unless --pos-japanese is given)</translation>
    </message>
    <message>
        <source>データベースのファイル情報を表示して終了する</source>
        <translation>Show the file information of the database and exit</translation>
    </message>
    <message>
        <source>メッセージの言語: 日本語、英語、タイ語
（既定は環境変数 LANGUAGE、LC_ALL、LC_MESSAGES、LANG の順に決まり、
th ならタイ語、en なら英語、それ以外は日本語）</source>
        <translation>Language of the messages: Japanese, English or Thai
(by default from LANGUAGE, LC_ALL, LC_MESSAGES, LANG in turn:
th gives Thai, en English, anything else Japanese)</translation>
    </message>
    <message>
        <source>変換に成功したときは何も表示しない（エラーは表示する）</source>
        <translation>Print nothing when the conversion succeeds
(errors are still shown)</translation>
    </message>
    <message>
        <source>この説明を表示して終了する</source>
        <translation>Show this help and exit</translation>
    </message>
    <message>
        <source>バージョンを表示して終了する</source>
        <translation>Show the version and exit</translation>
    </message>
    <message>
        <source>使い方: ranvelt-convert [オプション] 入力.dbf 出力ファイル
        ranvelt-convert --info 入力.dbf

Velmar氏作成のタイ語辞書データファイル（dBASE III 形式）を辞書テキストファイルに変換します。

オプション:
</source>
        <translation>Usage: ranvelt-convert [OPTION]... INPUT.dbf OUTPUT
       ranvelt-convert --info INPUT.dbf

Converts Velmar&apos;s Thai dictionary data file (dBASE III) into dictionary
text files.

Options:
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
A value may be given as &quot;--format=csv&quot;, &quot;--format csv&quot;, &quot;-f csv&quot; or &quot;-fcsv&quot;.
One-letter options may be bundled (&quot;-qf csv&quot; is &quot;-q -f csv&quot;).
Every argument after &quot;--&quot; is a file name.
An input file &quot;-&quot; reads standard input, an output file &quot;-&quot; writes to standard
output (give a file named &quot;-&quot; as &quot;./-&quot;). stardict cannot go to standard output.

The output is written to a temporary file, which replaces the output file once
the conversion is complete. Ctrl+C, SIGTERM or SIGHUP during a conversion stops
it: what was at the output stays as it was, and only the unfinished temporary
file is deleted. A second one deletes the temporary file and exits at once.
An output that is not a file (a device or a named pipe) is written directly,
without a temporary file, so what was written before a stop cannot be undone.

Exit status:
  0    the conversion is complete (with --info: the file information was shown)
  1    the input file is missing, the database file is invalid, or the
       conversion failed
  2    a command-line error (an unknown option, a missing argument, an invalid
       value, an output file name that is the input file name)
  129  the conversion was stopped by SIGHUP
  130  the conversion was stopped by Ctrl+C (SIGINT)
  143  the conversion was stopped by SIGTERM

Examples:
  Show the file information of the database:
    ranvelt-convert --info THAIDIC.dbf
  Write the Japanese–Thai dictionary as a StarDict dictionary (GoldenDict and
  KOReader read it):
    ranvelt-convert -d japanese-thai -f stardict --title Japanese-Thai \
      THAIDIC.dbf jt.ifo
  Write UTF-8 TSV to standard output and show only the lines with 猫 (cat):
    ranvelt-convert -qf tsv -e utf8 THAIDIC.dbf - | grep 猫
</translation>
    </message>
    <message>
        <source>Yomitan 辞書形式の文字コードは UTF-8 だけです（-e utf8 を指定するか、-e を省いてください）</source>
        <translation>Yomitan dictionaries are UTF-8 only (give -e utf8, or leave -e out)</translation>
    </message>
    <message>
        <source>Yomitan 辞書形式には BOM を出力できません（--bom を省いてください）</source>
        <translation>Yomitan dictionaries cannot have a BOM (leave --bom out)</translation>
    </message>
    <message>
        <source>--title は StarDict 辞書形式（-f stardict）と Yomitan 辞書形式（-f yomitan）でだけ指定できます</source>
        <translation>--title can only be given for a StarDict dictionary (-f stardict) or a Yomitan dictionary (-f yomitan)</translation>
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
        <translation>File format (pdic by default)
pdic: PDIC text dictionary, csv: comma-separated text,
tsv: tab-separated text, sql: SQL table definition,
stardict: StarDict dictionary, sqlite: SQLite database,
yomitan: Yomitan dictionary (.zip)
stardict writes NAME.ifo, NAME.idx, NAME.dict.dz (and NAME.syn
for Japanese–Thai); give NAME.ifo as the output file
stardict, sqlite and yomitan are UTF-8 only (without a BOM)</translation>
    </message>
    <message>
        <source>StarDict 辞書と Yomitan 辞書の名前
（既定は出力ファイル名から .ifo または .zip を除いたもの）</source>
        <translation>Name of the StarDict or Yomitan dictionary
(by default the output file name without .ifo or .zip)</translation>
    </message>
    <message>
        <source>--sql-dialect は SQLテーブル定義形式（-f sql）でだけ指定できます</source>
        <translation>--sql-dialect can only be given for SQL (-f sql)</translation>
    </message>
    <message>
        <source>--if-exists は SQLテーブル定義形式（-f sql）でだけ指定できます</source>
        <translation>--if-exists can only be given for SQL (-f sql)</translation>
    </message>
    <message>
        <source>--header はカンマ区切り（-f csv）とタブ区切り（-f tsv）のテキスト形式でだけ指定できます</source>
        <translation>--header can only be given for comma-separated (-f csv) and tab-separated (-f tsv) text</translation>
    </message>
    <message>
        <source>--full-text は SQLite データベース（-f sqlite）でだけ指定できます</source>
        <translation>--full-text can only be given for an SQLite database (-f sqlite)</translation>
    </message>
    <message>
        <source>PostgreSQL 用の SQL（--sql-dialect postgresql）の文字コードは utf8、utf16、utf16be だけです。PostgreSQL には、タイ語と日本語で文字コードの違うこのファイル（tis-sjis）や、タイ語をフォントの文字で書いたファイル（thaifont）に当たるクライアントの文字コードがありません（-e utf8 を指定するか、-e を省いてください）</source>
        <translation>SQL for PostgreSQL (--sql-dialect postgresql) is utf8, utf16 or utf16be only: PostgreSQL has no client encoding for a file whose Thai and Japanese are in different encodings (tis-sjis) or whose Thai is written in a font&apos;s letters (thaifont) (give -e utf8, or leave out -e)</translation>
    </message>
    <message>
        <source>SQLite 用の SQL（--sql-dialect sqlite）の文字コードは UTF-8 だけです（-e utf8 を指定するか、-e を省いてください）</source>
        <translation>SQL for SQLite (--sql-dialect sqlite) is UTF-8 only (give -e utf8, or leave out -e)</translation>
    </message>
    <message>
        <source>sql の書き方: MySQL・MariaDB（既定）、PostgreSQL、SQLite
postgresql は utf8、utf16、utf16be、sqlite は utf8 だけです（-e を省くと utf8）</source>
        <translation>The SQL of sql: MySQL and MariaDB (the default),
PostgreSQL, SQLite
postgresql takes utf8, utf16, utf16be; sqlite utf8
only (without -e both are utf8)</translation>
    </message>
    <message>
        <source>sql を読み込む先に thaidic テーブルがあるとき: エラーで止める（既定）、
削除して作り直す、そのテーブルに行を追加する
replace はそのデータベースにある thaidic テーブルをデータごと削除します</source>
        <translation>Where the database loaded into has a table thaidic:
stop with an error (the default), drop it and create
it again, or add the rows to it
replace deletes that database&apos;s table thaidic with all
its data</translation>
    </message>
    <message>
        <source>csv と tsv の 1 行目に列名（Thai、Japanese、English、Hinshi）を書く</source>
        <translation>Write the column names (Thai, Japanese, English,
Hinshi) as the first line of csv and tsv</translation>
    </message>
    <message>
        <source>削除マークの付いたレコードを変換しない（どの形式でも）</source>
        <translation>Leave out the records marked deleted (every format)</translation>
    </message>
    <message>
        <source>sqlite に全文検索索引（FTS5 trigram、3 文字以上）を加える
作成に索引なしの数倍の時間がかかります</source>
        <translation>Add a full-text index (FTS5 trigram, three
characters or more) to sqlite; making it takes
several times as long as the file without it</translation>
    </message>
</context>
<context>
    <name>ranvelt::frmMain</name>
    <message>
        <source>1. Velmar氏作成のタイ語辞書データファイルの指定</source>
        <translation>1. Choose Velmar&apos;s Thai dictionary data file</translation>
    </message>
    <message>
        <source>参照...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>Velmar氏作成のタイ語辞書データファイル</source>
        <translation>Velmar&apos;s Thai dictionary data file</translation>
    </message>
    <message>
        <source>2. 変換オプションの指定</source>
        <translation>2. Choose the conversion options</translation>
    </message>
    <message>
        <source>作成するデータ：</source>
        <translation>Create:</translation>
    </message>
    <message>
        <source>タイ-日辞書</source>
        <translation>Thai–Japanese</translation>
    </message>
    <message>
        <source>日-タイ辞書</source>
        <translation>Japanese–Thai</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>ファイル形式：</source>
        <translation>File format:</translation>
    </message>
    <message>
        <source>文字コード：</source>
        <translation>Encoding:</translation>
    </message>
    <message>
        <source>BOM（Byte Order Mark）を出力する</source>
        <translation>Write a BOM (byte order mark)</translation>
    </message>
    <message>
        <source>英語データを含める</source>
        <translation>Include English</translation>
    </message>
    <message>
        <source>品詞データを含める</source>
        <translation>Include part of speech</translation>
    </message>
    <message>
        <source>品詞を日本語で表示する</source>
        <translation>Part of speech in Japanese</translation>
    </message>
    <message>
        <source>3. 変換したデータを保存するファイル名の指定</source>
        <translation>3. Name the file to save the converted data in</translation>
    </message>
    <message>
        <source>Version 1.0  Ranvelt 開発チーム</source>
        <translation>Version 1.0  The Ranvelt developers</translation>
    </message>
    <message>
        <source>辞書データファイルを参照</source>
        <translation>Browse for the dictionary data file</translation>
    </message>
    <message>
        <source>保存するファイル名を参照</source>
        <translation>Browse for the file to save to</translation>
    </message>
    <message numerus="yes">
        <source>次のファイルは既に存在します。置き換えますか？</source>
        <translation>
            <numerusform>This file already exists. Do you want to replace it?</numerusform>
            <numerusform>These files already exist. Do you want to replace them?</numerusform>
        </translation>
    </message>
    <message>
        <source>ヘルプファイルを開けませんでした。</source>
        <translation>Could not open the help file.</translation>
    </message>
    <message>
        <source>辞書データの入手先を開けませんでした。</source>
        <translation>Could not open the page on where the dictionary data comes from.</translation>
    </message>
    <message>
        <source>データベースファイルが見つかりません: %1</source>
        <translation>Database file not found: %1</translation>
    </message>
    <message>
        <source>変換開始</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>変換中止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>変換エラー</source>
        <translation>Conversion error</translation>
    </message>
    <message>
        <source>ファイル情報：</source>
        <translation>File information:</translation>
    </message>
    <message>
        <source>ファイル情報：&#x3000;データを読み込み中・・・</source>
        <translation>File information:  reading the data...</translation>
    </message>
    <message>
        <source>不正な変換後のファイル名</source>
        <translation>Invalid output file name</translation>
    </message>
    <message>
        <source>Velmar氏作成のタイ語辞書データファイルを開く</source>
        <translation>Open Velmar&apos;s Thai dictionary data file</translation>
    </message>
    <message>
        <source>変換後のファイル名を指定</source>
        <translation>Name the output file</translation>
    </message>
    <message>
        <source>dBase互換データベースファイル (*.dbf)</source>
        <translation>dBase-compatible database files (*.dbf)</translation>
    </message>
    <message>
        <source>全てのファイル (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>指定されたフォルダーが存在しません。<byte value="xd"/>
フォルダーを確認してください。</source>
        <translation>The folder does not exist.<byte value="xd"/>
Please check the folder.</translation>
    </message>
    <message>
        <source>PDICテキスト辞書形式 (*.txt)</source>
        <translation>PDIC text dictionary (*.txt)</translation>
    </message>
    <message>
        <source>カンマ区切りテキスト形式 (*.csv)</source>
        <translation>Comma-separated text (*.csv)</translation>
    </message>
    <message>
        <source>タブ区切りテキスト形式 (*.txt)</source>
        <translation>Tab-separated text (*.txt)</translation>
    </message>
    <message>
        <source>SQLテーブル定義形式 (*.sql)</source>
        <translation>SQL table definition (*.sql)</translation>
    </message>
    <message>
        <source>StarDict 辞書形式 (*.ifo)</source>
        <translation>StarDict dictionary (*.ifo)</translation>
    </message>
    <message>
        <source>SQLite データベース (*.sqlite)</source>
        <translation>SQLite database (*.sqlite)</translation>
    </message>
    <message>
        <source>TIS（タイ語）/シフトJIS（日本語）</source>
        <translation>TIS-620 (Thai) / Shift_JIS (Japanese)</translation>
    </message>
    <message>
        <source>ユニコード（UTF-8）</source>
        <translation>Unicode (UTF-8)</translation>
    </message>
    <message>
        <source>ユニコード（UTF-16）</source>
        <translation>Unicode (UTF-16)</translation>
    </message>
    <message>
        <source>ユニコード（UTF-16 big endian）</source>
        <translation>Unicode (UTF-16 big endian)</translation>
    </message>
    <message>
        <source>お手軽タイ語TrueTypeフォント用</source>
        <translation>For the Handy Thai TrueType font</translation>
    </message>
    <message>
        <source>Yomitan 辞書形式 (*.zip)</source>
        <translation>Yomitan dictionary (*.zip)</translation>
    </message>
</context>
</TS>
