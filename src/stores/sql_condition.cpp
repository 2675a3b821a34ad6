// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/sql_condition.h"

namespace tidora::stores {
namespace {

// Values are numbered from 1 in the order they are added, so the first is :c1.
QString parameterName(size_t number) {
    return QStringLiteral(":c%1").arg(number);
}

// LIKE with ESCAPE '\': the escape character itself and both wildcards are taken literally.
QString likeLiteral(const QString& fragment) {
    // Example: 50%_off becomes 50\%\_off.
    QString escaped;
    escaped.reserve(fragment.size());
    for (const QChar c : fragment) {
        if (c == u'\\' || c == u'%' || c == u'_') {
            escaped.append(u'\\');
        }
        escaped.append(c);
    }
    return escaped;
}

}  // namespace

// values_.size() after the push is the 1-based number of the new value, which ties the placeholder
// in the text to the order bindTo follows.
QString SqlCondition::addValue(std::variant<int64_t, QString> value) {
    values_.push_back(std::move(value));
    return parameterName(values_.size());
}

void SqlCondition::addEquals(const QString& column, int64_t value) {
    parts_.append(u'(' + column + u'=' + addValue(value) + u')');
}

void SqlCondition::addEquals(const QString& column, const QString& value) {
    parts_.append(u'(' + column + u'=' + addValue(value) + u')');
}

void SqlCondition::addContains(const QString& column, const QString& fragment) {
    // Example: after one addEquals, addContains("B", "x_y") adds (B LIKE :c2 ESCAPE '\') with :c2
    // bound to %x\_y%.
    const QString parameter = addValue(u'%' + likeLiteral(fragment) + u'%');
    parts_.append(u'(' + column + QStringLiteral(" LIKE ") + parameter +
                  QStringLiteral(" ESCAPE '\\')"));
}

void SqlCondition::bindTo(SqliteStatement& stmt) const {
    // Parameter i+1 is bound from values_[i], the same numbering addValue gave. A statement whose
    // text lacks one of these names throws from the name lookup.
    for (size_t i = 0; i < values_.size(); ++i) {
        const std::string name = parameterName(i + 1).toStdString();
        if (const auto* number = std::get_if<int64_t>(&values_[i])) {
            stmt.bindInt64(name, *number);
        } else {
            stmt.bindText(name, std::get<QString>(values_[i]));
        }
    }
}

}  // namespace tidora::stores
