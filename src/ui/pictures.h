// The window's pictures, drawn here so that the program ships no image
// files: the hand pointer over the links, the help picture, the icon.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

class QPainter;

namespace ranvelt {

// 32 x 32 monochrome pointing hand, black outline and white fill; the hot
// spot is the fingertip at column 5, row 0.
QCursor HandPointer();

// The help picture's size in device-independent pixels.
constexpr int kHelpPictureSize = 24;

// A white question mark on a blue disc over grey, drawn as shapes into the
// kHelpPictureSize square at the painter's origin, so that it is sharp at
// any scale the painter has.
void DrawHelpPicture(QPainter& painter);

// The help picture as a pixmap for screens of `devicePixelRatio`.
QPixmap HelpPicture(qreal devicePixelRatio = 1.0);

// The window's icon, the same drawing as the installed SVG icon.
QIcon ApplicationIcon();

}  // namespace ranvelt
