#pragma once
// "Set Language": the language for drawing and reading the text of
// graphic frames.
#include <QDialog>

class QLabel;
class QGroupBox;
class QRadioButton;
class QPushButton;

class TFormLocale : public QDialog {
    Q_OBJECT
public:
    explicit TFormLocale(QWidget* parent = nullptr);
    // True for OK.
    [[nodiscard]] bool Execute();
    // The radio group: 0 English (Default), 1 Arabic, 2 Hebrew.
    int ItemIndex() const;
    void SetItemIndex(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();

    QLabel* label_;
    QGroupBox* radioGroup1_;
    QRadioButton* items_[3];
    QPushButton* button1_;
    QPushButton* button2_;
};
