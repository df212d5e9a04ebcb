/*
 * Keeps, for each control handed to a TFormTexts, a setter that writes the translation of its
 * source text in the form's context. Retranslate runs every setter again, in the order they were
 * kept.
 */
#include "scheduler/forms/form_texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

QString TFormTexts::Tr(const char* source) const { return QCoreApplication::translate(context_, source); }

void TFormTexts::Keep(std::function<void()> apply) {
    // Applied at once and kept for Retranslate. Each lambda holds this, a raw control pointer and
    // the source pointer, so all three must stay valid for as long as Retranslate can be called.
    apply();
    setters_.push_back(std::move(apply));
}

void TFormTexts::Set(QLabel* label, const char* source) {
    Keep([this, label, source] { label->setText(Tr(source)); });
}

void TFormTexts::Set(QAbstractButton* button, const char* source) {
    Keep([this, button, source] { button->setText(Tr(source)); });
}

void TFormTexts::Set(QGroupBox* box, const char* source) {
    Keep([this, box, source] { box->setTitle(Tr(source)); });
}

void TFormTexts::Set(QAction* action, const char* source) {
    Keep([this, action, source] { action->setText(Tr(source)); });
}

void TFormTexts::Set(QMenu* menu, const char* source) {
    Keep([this, menu, source] { menu->setTitle(Tr(source)); });
}

void TFormTexts::Title(QWidget* window, const char* source) {
    Keep([this, window, source] { window->setWindowTitle(Tr(source)); });
}

QLabel* TFormTexts::Label(QWidget* parent, const char* source) {
    auto* label = new QLabel(parent);
    Set(label, source);
    return label;
}

void TFormTexts::Retranslate() {
    for (const auto& apply : setters_) apply();
}
