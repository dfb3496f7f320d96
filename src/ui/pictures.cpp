/*
 * Draws the window's hand pointer, help picture and icon from a character grid and vector shapes.
 * HandPointer, HelpPicture and ApplicationIcon create their own bitmaps or pixmaps and return a
 * finished object. DrawHelpPicture paints on its caller's painter instead, and HelpPicture uses it
 * to fill a pixmap. The icon goes through DrawIcon once for each size.
 */
#include "ui/pictures.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace ranvelt {

namespace {

// '#' black, '.' white, ' ' transparent. Rows not listed are transparent.
constexpr const char* kHand[] = {
    "     ##",
    "    #..#",
    "    #..#",
    "    #..#",
    "    #..#",
    "    #..###",
    "    #..#..###",
    "    #..#..#..###",
    "    #..#..#..#..#",
    " ## #..#..#..#..#",
    "#..##..#..#..#..#",
    "#...#...........#",
    " #..............#",
    " #..............#",
    "  #.............#",
    "  #............#",
    "   #...........#",
    "   #..........#",
    "    #.........#",
    "    #.........#",
    "    ###########",
};

constexpr int kPointerSize = 32;
constexpr int kHotSpotX = 5;
constexpr int kHotSpotY = 0;

const QColor kHelpBlue(52, 103, 204);
const QColor kHelpGrey(192, 192, 192);

// Works on a 64-unit grid that scale() fits to the pixmap, so at size 16 a unit is a quarter of a
// pixel. The scale and pen stay set afterwards, so each call needs a fresh painter.
void DrawIcon(QPainter& p, int size) {
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 64.0, size / 64.0);
  p.setPen(Qt::NoPen);
  p.setBrush(kHelpBlue);
  p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

  QPainterPath left;
  left.moveTo(32, 18);
  left.cubicTo(26, 14, 17, 13, 10, 15);
  left.lineTo(10, 49);
  left.cubicTo(17, 47, 26, 48, 32, 52);
  left.closeSubpath();
  p.setBrush(QColor(255, 255, 255));
  p.drawPath(left);

  QPainterPath right;
  right.moveTo(32, 18);
  right.cubicTo(38, 14, 47, 13, 54, 15);
  right.lineTo(54, 49);
  right.cubicTo(47, 47, 38, 48, 32, 52);
  right.closeSubpath();
  p.setBrush(QColor(242, 242, 242));
  p.drawPath(right);

  p.setPen(QPen(QColor(29, 63, 134), 1.5));
  p.drawLine(QPointF(32, 18), QPointF(32, 52));

  // Lines of text: one language on each page.
  const auto lines = [&p](qreal x, const QColor& colour) {
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
      // Rows at 23, 29, 35 and 41; the last is 9 units long instead of 12, like the end of a
      // paragraph.
      const qreal y = 23 + 6 * i;
      p.drawLine(QPointF(x, y), QPointF(x + (i == 3 ? 9 : 12), y));
    }
  };
  lines(15, kHelpBlue);
  lines(37, QColor(192, 57, 43));
}

}  // namespace

QCursor HandPointer() {
  QBitmap shape(kPointerSize, kPointerSize);
  QBitmap mask(kPointerSize, kPointerSize);
  shape.fill(Qt::color0);
  mask.fill(Qt::color0);
  {
    // The inner block ends both painters before the cursor is built from their bitmaps.
    QPainter ps(&shape);
    QPainter pm(&mask);
    ps.setPen(Qt::color1);
    pm.setPen(Qt::color1);
    int y = 0;
    for (const char* row : kHand) {
      for (int x = 0; row[x] != '\0'; ++x) {
        if (row[x] == ' ') continue;
        // Mask set and shape clear shows white, both set shows black, and neither lets the screen
        // through.
        pm.drawPoint(x, y);
        if (row[x] == '#') ps.drawPoint(x, y);
      }
      ++y;
    }
  }
  return QCursor(shape, mask, kHotSpotX, kHotSpotY);
}

void DrawHelpPicture(QPainter& p) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRectF(0, 0, kHelpPictureSize, kHelpPictureSize), kHelpGrey);
  p.setPen(Qt::NoPen);
  p.setBrush(kHelpBlue);
  p.drawEllipse(QRectF(1, 1, 22, 22));

  // The question mark as strokes, so that it looks the same in every font.
  QPen pen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  QPainterPath hook;
  hook.moveTo(8.6, 9.2);
  hook.cubicTo(8.6, 5.6, 15.4, 5.6, 15.4, 9.2);
  hook.cubicTo(15.4, 11.6, 12.0, 11.8, 12.0, 14.6);
  p.drawPath(hook);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(12.0, 18.2), 1.6, 1.6);
  p.restore();
}

QPixmap HelpPicture(qreal devicePixelRatio) {
  // Rounded up so that nothing is cut off: a ratio of 1.1 gives 26.4, so 27 pixels. These cover a
  // little more than 24 units, and the grey fill colours the strip that DrawHelpPicture does not
  // reach.
  const int side = qCeil(kHelpPictureSize * devicePixelRatio);
  QPixmap picture(side, side);
  picture.setDevicePixelRatio(devicePixelRatio);
  picture.fill(kHelpGrey);
  QPainter p(&picture);
  DrawHelpPicture(p);
  return picture;
}

QIcon ApplicationIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    DrawIcon(p, size);
    // Painting must be over before the pixmap is handed to the icon.
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace ranvelt
