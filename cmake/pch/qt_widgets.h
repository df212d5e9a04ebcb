#pragma once
// Qt headers that most windows and their tests include: compiled once per
// target as a precompiled header (SIGN_PCH). Only in targets that use Qt's
// widgets without its keyword macros (QT_NO_KEYWORDS, set for the whole
// build): elsewhere "slots" or "emit" may be a plain name.
#if defined(QT_WIDGETS_LIB) && defined(QT_NO_KEYWORDS)
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>
#endif
