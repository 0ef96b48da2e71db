#pragma once
// Qt Test and the widgets the window tests use most, precompiled once for all of them.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
