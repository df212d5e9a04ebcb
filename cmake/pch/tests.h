#pragma once
// What the GoogleTest programs include in nearly every file, compiled once
// per test program as a precompiled header (SIGN_PCH).
#include <gtest/gtest.h>

#include "cmake/pch/qt_widgets.h"
#if defined(QT_TESTLIB_LIB) && defined(QT_NO_KEYWORDS)
#include <QtTest/QTest>
#endif
