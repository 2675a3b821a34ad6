// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/listing_form.h"

#include <algorithm>

namespace tidora::app {

namespace {

const QString kNames = QStringLiteral("names");
const QString kJson = QStringLiteral("json");

}  // namespace

ListingForm listingForm(const CliArguments& args) {
    // The clash is checked before either option is honoured, so giving both is always a usage
    // error.
    if (args.isSet(kNames) && args.isSet(kJson)) {
        throw UsageError("--names and --json do not go together");
    }
    if (args.isSet(kNames)) {
        return ListingForm::Names;
    }
    return args.isSet(kJson) ? ListingForm::Json : ListingForm::Text;
}

CliOption namesOption(const QString& what) {
    return {{kNames},
            QString(),
            QStringLiteral("print only %1, each followed by a NUL byte").arg(what)};
}

void writeNames(std::ostream& out, const std::vector<QStringList>& records) {
    for (const QStringList& words : records) {
        // A single word holding NUL drops its whole record, not only that word, so a record never
        // comes out short of a word.
        if (std::any_of(words.begin(), words.end(),
                        [](const QString& word) { return word.contains(QChar(u'\0')); })) {
            continue;
        }
        for (const QString& word : words) {
            const QByteArray bytes = word.toUtf8();
            out.write(bytes.constData(), bytes.size());
            // A NUL follows every word, the last of a record included, so records are not marked
            // apart. {a, b} then {c} is written as a\0b\0c\0.
            out.put('\0');
        }
    }
}

}  // namespace tidora::app
