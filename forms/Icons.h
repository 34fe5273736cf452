#pragma once
#include "Weather.h"

#include <QIcon>
#include <QImage>

// The main window's four image lists, the About box's picture and the
// program's own icon. Every picture is an SVG file in the program's resources
// (forms/icons/), the tool-bar ones drawn on a 16 x 16 grid; each is rendered
// afresh at whatever size and pixel ratio the screen asks for, so it stays
// sharp on high-DPI screens, and a disabled command gets a faded grey version.
enum class TImageList {
    Tool,     // Set Scan Directory, Scan Files, Option, Visible Doc, About
    Viewer,   // Previous, Next, Slide Show, Save Picture As, Save Doc, Delete Files
    Weather,  // sun, overcast, rain
    Edit,     // Bold, Italic, Underline, Font Color, Cut, Copy, Paste
};

// How many pictures the list holds.
int ImageCount(TImageList list);

// The picture at index in list; a null icon for an index outside the list.
QIcon ListImage(TImageList list, int index);

// The weather button's picture for sun, overcast or rain; a null icon for
// any other value.
QIcon WeatherIcon(TWeather weather);

// The About box's picture, 93 x 90 pixels times scale, 24-bit.
QImage AboutPicture(qreal scale = 1.0);

// The program's icon, the same picture the desktop shows for it.
QIcon ApplicationIcon();
