#pragma once
// A GUI application for a program without a window, so that it can draw text into pictures
// without a display: the "offscreen" platform is chosen before the application is made.

#include <QGuiApplication>
#include <memory>

// A new offscreen application, or none when one exists already.
std::unique_ptr<QGuiApplication> MakeOffscreenGui();
