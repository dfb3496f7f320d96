// The window's pictures, drawn here so that the program ships no image
// files: the hand pointer over the links, the help picture, the icon.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace ranvelt {

// 32 x 32 monochrome pointing hand, black outline and white fill; the hot
// spot is the fingertip at column 5, row 0.
QCursor HandPointer();

// 24 x 24: a white question mark on a blue disc over grey.
QPixmap HelpPicture();

// The window's icon, the same drawing as the installed SVG icon.
QIcon ApplicationIcon();

}  // namespace ranvelt
