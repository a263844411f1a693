#pragma once

class QWidget;

//! Keeps a top-level window inside the usable area of its screen (the desktop's panels left
//! out): a window larger than that area shrinks to it, one reaching past an edge moves in. At a
//! high scale factor a window's own size may exceed the whole screen.
void FitToAvailableScreen(QWidget *window);
