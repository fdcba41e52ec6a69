#pragma once

#include <QIcon>
#include <QPixmap>
#include <array>

// The main window's six 16 x 16 pictures: open, save, save as, palette tuner, web page, About.
// Each comes from the desktop theme where it has one, else it is drawn here.
std::array<QIcon, 6> MakeImageList1();

// The About window's 104 x 104 picture.
QPixmap MakeAboutPicture();
