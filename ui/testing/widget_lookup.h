// Finding the widgets of a panel or dialog the way a person does: by the label of their form row
// or by the text they show. A lookup that finds nothing fails the calling test and returns null.
#pragma once

#include <QFormLayout>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace testing_support {

// The field of the form row under root whose label reads `label`.
template <typename T> T* formField(const QWidget* root, const QString& label)
{
    for (QFormLayout* form : root->findChildren<QFormLayout*>()) {
        for (int r = 0; r < form->rowCount(); ++r) {
            QLayoutItem* l = form->itemAt(r, QFormLayout::LabelRole);
            QLayoutItem* f = form->itemAt(r, QFormLayout::FieldRole);
            auto* text = l ? qobject_cast<QLabel*>(l->widget()) : nullptr;
            if (text && text->text() == label && f && f->widget())
                return qobject_cast<T*>(f->widget());
        }
    }
    ADD_FAILURE() << "no form row " << label.toStdString();
    return nullptr;
}

// The first T under root whose text is `text`, or starts with it when `prefix` is set.
template <typename T> T* withText(const QWidget* root, const QString& text, bool prefix = false)
{
    for (T* w : root->findChildren<T*>())
        if (prefix ? w->text().startsWith(text) : w->text() == text)
            return w;
    ADD_FAILURE() << "no " << T::staticMetaObject.className() << " " << text.toStdString();
    return nullptr;
}

} // namespace testing_support
