#pragma once
// What the GoogleTest programs include in nearly every file, compiled once
// per test program as a precompiled header (SIGN_PCH).
#include <gtest/gtest.h>

#include "cmake/pch/qt_widgets.h"
#if __has_include(<QtTest/QTest>)
#include <QtTest/QTest>
#endif
