/*
 * Keeps the role as a dynamic int property on the object, so it survives retranslation of the
 * text. An object never marked reads as None.
 */
#include "winkit/button_role.h"

#include <QObject>
#include <QVariant>

namespace winkit {

namespace {
constexpr char kRoleProperty[] = "winkitButtonRole";
}

void MarkButtonRole(QObject& button, TButtonRole role) { button.setProperty(kRoleProperty, static_cast<int>(role)); }

TButtonRole ButtonRole(const QObject& button) {
    const QVariant role = button.property(kRoleProperty);
    return role.isValid() ? static_cast<TButtonRole>(role.toInt()) : TButtonRole::None;
}

}  // namespace winkit
