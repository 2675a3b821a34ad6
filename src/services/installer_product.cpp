// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/installer_product.h"

#include <QRegularExpression>

#include <algorithm>

#include "helpers/reg_paths.h"

namespace tidora::services {

// \A and \z anchor the whole text, so surrounding spaces or a missing brace fail the match; the
// expression is compiled once.
bool IsProductCode(const QString& text) {
    static const QRegularExpression code(QStringLiteral(
        "\\A\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}\\z"));
    return code.match(text).hasMatch();
}

QString PackedProductCode(const QString& productCode) {
    if (!IsProductCode(productCode)) {
        return {};
    }
    // Strips the braces and dashes, leaving the 32 hex digits: the group of 8 and the two groups
    // of 4 are reversed, then the last 16 digits are swapped in pairs.
    const QString digits = productCode.mid(1, productCode.size() - 2).remove(QLatin1Char('-'));
    QString packed;
    // For example, "6F1C2B9E" becomes "E9B2C1F6" and "3D4A" becomes "A4D3".
    for (const auto& [from, length] : {std::pair{0, 8}, {8, 4}, {12, 4}}) {
        QString group = digits.mid(from, length);
        std::reverse(group.begin(), group.end());
        packed += group;
    }
    // i runs 16, 18, ..., 30, eight pairs in all: "12AB" becomes "21BA".
    for (qsizetype i = 16; i + 1 < digits.size(); i += 2) {
        packed += digits[i + 1];
        packed += digits[i];
    }
    // Upper case, so lower-case input yields the same key name.
    return packed.toUpper();
}

QStringList ProductKeyPaths(const QString& productCode) {
    const QString packed = PackedProductCode(productCode);
    QStringList paths;
    if (!packed.isEmpty()) {
        for (const QString& products : kInstallerProductKeys) {
            paths.append(products + QLatin1Char('\\') + packed);
        }
    }
    return paths;
}

bool IsProductRegistered(const platform::Machine& machine, const QString& productCode) {
    const QStringList paths = ProductKeyPaths(productCode);
    // Each path is split into a root and a subkey before the key is looked up; the first key found
    // ends the search.
    return std::any_of(paths.begin(), paths.end(), [&](const QString& path) {
        platform::RegRoot root = platform::RegRoot::LocalMachine;
        QString key;
        helpers::SplitRegPath(path, root, key);
        return machine.keyExists(root, key.toStdString());
    });
}

QString ProductRemovalCommand(const QString& productCode, bool quiet) {
    if (!IsProductCode(productCode)) {
        return {};
    }
    // Only a validated code goes into the command text, so it can carry no extra arguments.
    return QStringLiteral("msiexec /x ") + productCode +
           (quiet ? QStringLiteral(" /qn") : QString());
}

}  // namespace tidora::services
