// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/program_reg_values.h"

#include "helpers/display_text.h"
#include "platform/text_utf.h"

namespace tidora::services {
namespace {

using platform::RegType::Binary;
using platform::RegType::Dword;
using platform::RegType::Qword;

// Names match without regard to case. With duplicate names the first value wins, and nullptr comes
// back when none matches.
const platform::RegValue* find(const KeyValues& values, const QString& name) {
    const std::string utf8 = name.toStdString();
    for (const platform::RegValue& v : values) {
        if (platform::equalsNoCase(v.name, utf8)) {
            return &v;
        }
    }
    return nullptr;
}

}  // namespace

bool HasProgRegValue(const KeyValues& values, const QString& name) {
    return find(values, name) != nullptr;
}

QString ReadProgRegText(const KeyValues& values, const QString& name, const QString& aDefault) {
    const platform::RegValue* v = find(values, name);
    if (!v || v->type == Binary) {
        return aDefault;
    }
    // A DWORD is read as signed, so FFFFFFFF gives "-1"; a QWORD is read as a signed 64-bit
    // number. When qword() yields nothing, aDefault is returned.
    if (v->type == Dword || v->type == Qword) {
        const auto number = v->qword();
        return number ? QString::number(v->type == Dword ? int64_t{static_cast<int32_t>(*number)}
                                                         : static_cast<int64_t>(*number))
                      : aDefault;
    }
    // Every other type, strings included, goes through text().
    return QString::fromStdString(v->text());
}

int32_t ReadProgRegInteger(const KeyValues& values, const QString& name, int32_t aDefault) {
    const platform::RegValue* v = find(values, name);
    if (!v) {
        return aDefault;
    }
    if (v->type == Dword) {
        const auto number = v->dword();
        return number ? static_cast<int32_t>(*number) : aDefault;
    }
    if (v->isString()) {
        bool ok = false;
        // Accepts trimmed decimal only: " 42 " gives 42, while "0x10" and "4.5" give aDefault.
        const int32_t number = QString::fromStdString(v->text()).trimmed().toInt(&ok);
        return ok ? number : aDefault;
    }
    // Reads the bytes little-endian: 01 02 gives 513, FF FF FF FF gives -1, and no bytes give 0.
    // QWORDs and longer data fall through to aDefault.
    if (v->type == Binary && v->data.size() <= 4) {
        uint32_t number = 0;
        for (size_t i = 0; i < v->data.size(); ++i) {
            number |= static_cast<uint32_t>(v->data[i]) << (8 * i);
        }
        return static_cast<int32_t>(number);
    }
    return aDefault;
}

QString EstimatedSizeText(int64_t kilobytes, const QLocale& locale) {
    // Turns kilobytes into bytes: 2048 gives 2097152. Any negative count, say -5, is passed as -1.
    return helpers::SizeToStr(1, kilobytes < 0 ? -1 : kilobytes * 1024, locale);
}

}  // namespace tidora::services
