// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/ini_document.h"

#include <algorithm>

#include "platform/text_utf.h"

namespace tidora::frame {
namespace {

// Folds a name for matching by upper-casing its UTF-8 bytes through platform::upperCase, so "Main"
// and "MAIN" give the same string. Every lookup and every stored folded field is made here, so
// parse, section, value, setValue and renameSection all compare names alike.
std::string fold(QStringView name) {
    const QByteArray utf8 = name.toUtf8();
    return platform::upperCase(std::string_view(utf8.constData(), utf8.size()));
}

// Either CR or LF counts, because text() writes CR LF and parse splits at LF and drops a trailing
// CR, so a name or value holding either would come back as two lines.
bool hasLineBreak(QStringView text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

// A key must read back as the same key after text() and parse: an "=" would move the split point,
// a leading ";" makes the line a comment, and a leading "[" can make it read as a section header.
bool isKeyName(QStringView name) {
    return !name.isEmpty() && !hasLineBreak(name) && !name.contains(u'=') &&
           !name.startsWith(u'[') && !name.startsWith(u';');
}

// Serves both the const and the mutable vector, giving a pointer of matching constness to the
// first section whose folded name matches, or nullptr when there is none.
template <typename Sections>
auto* findIn(Sections& sections, const std::string& folded) {
    const auto found = std::find_if(sections.begin(), sections.end(),
                                    [&](const auto& s) { return s.folded == folded; });
    return found == sections.end() ? nullptr : &*found;
}

// Drops only the blanks in front, as QChar::isSpace defines them, and keeps everything after the
// first non-blank character.
QStringView leftTrimmed(QStringView line) {
    qsizetype start = 0;
    while (start < line.size() && line[start].isSpace()) {
        ++start;
    }
    return line.mid(start);
}

}  // namespace

IniDocument IniDocument::parse(QStringView text) {
    IniDocument document;
    Section* current = nullptr;
    for (QStringView line : text.tokenize(u'\n')) {
        // Chopping the CR makes CR LF files and LF-only files parse alike.
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';')) {
            continue;
        }
        // A header needs both brackets after trimming, so "  [ Main ]  " gives the name "Main". A
        // lone "[a" falls through to key handling and, having no "=", is dropped.
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            const QStringView name = trimmed.sliced(1, trimmed.size() - 2).trimmed();
            std::string folded = fold(name);
            // A repeated header reopens the existing section, so its keys are appended to the
            // first occurrence and no second section is made.
            current = document.findSection(folded);
            if (current == nullptr) {
                document.sections_.push_back({name.toString(), {}, std::move(folded)});
                current = &document.sections_.back();
            }
            continue;
        }
        // A value keeps its blanks: only the blanks in front of the key are dropped.
        const QStringView entry = leftTrimmed(line);
        const qsizetype equals = entry.indexOf(u'=');
        // Lines before the first header carry no setting. The split is at the first "=", so
        // "a=b=c" gives key "a" and value "b=c".
        if (current == nullptr || equals < 0) {
            continue;
        }
        // The name is trimmed on both sides but the value is not: "k = v " gives the name "k" and
        // the value " v ".
        const QStringView name = entry.first(equals).trimmed();
        if (name.isEmpty()) {
            continue;
        }
        // Duplicate keys are all stored; value() and setValue() act on the first match, which is
        // why the first one counts.
        current->keys.push_back({name.toString(), entry.sliced(equals + 1).toString(), fold(name)});
    }
    return document;
}

QString IniDocument::text() const {
    static const QString lineBreak = QStringLiteral("\r\n");
    QString out;
    for (const Section& section : sections_) {
        out += u'[' + section.name + u']' + lineBreak;
        for (const Key& key : section.keys) {
            out += key.name + u'=' + key.value + lineBreak;
        }
        // Every section, the last included, is followed by a blank line.
        out += lineBreak;
    }
    return out;
}

bool IniDocument::sameName(QStringView a, QStringView b) {
    return fold(a) == fold(b);
}

IniDocument::Section* IniDocument::findSection(const std::string& folded) {
    return findIn(sections_, folded);
}

// The name is trimmed before folding, so " Main " finds "Main".
const IniDocument::Section* IniDocument::section(QStringView name) const {
    return findIn(sections_, fold(name.trimmed()));
}

// The returned pointer points into the document, so a later change that grows or erases sections
// can leave it dangling. An empty value gives a pointer to an empty string, which differs from
// nullptr, meaning absent.
const QString* IniDocument::value(QStringView section, QStringView key) const {
    const Section* found = this->section(section);
    if (found == nullptr) {
        return nullptr;
    }
    const std::string folded = fold(key.trimmed());
    for (const Key& k : found->keys) {
        if (k.folded == folded) {
            return &k.value;
        }
    }
    return nullptr;
}

bool IniDocument::setValue(QStringView section, QStringView key, const QString& value) {
    const QStringView sectionName = section.trimmed();
    const QStringView keyName = key.trimmed();
    // All checks come before any change, so a false result leaves the document untouched.
    if (hasLineBreak(sectionName) || !isKeyName(keyName) || hasLineBreak(value)) {
        return false;
    }
    std::string folded = fold(sectionName);
    Section* target = findSection(folded);
    if (target == nullptr) {
        // A new section goes at the end and keeps the caller's trimmed spelling.
        sections_.push_back({sectionName.toString(), {}, std::move(folded)});
        target = &sections_.back();
    }
    std::string foldedKey = fold(keyName);
    // An existing key keeps its stored spelling; only its value is replaced.
    for (Key& k : target->keys) {
        if (k.folded == foldedKey) {
            k.value = value;
            return true;
        }
    }
    target->keys.push_back({keyName.toString(), value, std::move(foldedKey)});
    return true;
}

void IniDocument::removeSection(QStringView name) {
    const std::string folded = fold(name.trimmed());
    // Every section with this folded name is removed, not only the first.
    std::erase_if(sections_, [&](const Section& s) { return s.folded == folded; });
}

bool IniDocument::renameSection(QStringView from, QStringView to) {
    const QStringView newName = to.trimmed();
    Section* renamed = findSection(fold(from.trimmed()));
    if (renamed == nullptr || hasLineBreak(newName)) {
        return false;
    }
    renamed->name = newName.toString();
    renamed->folded = fold(newName);
    // The pointer difference gives the index, which is valid because sections_ is a contiguous
    // vector.
    const size_t index = static_cast<size_t>(renamed - sections_.data());
    // The search looks for another section with the same folded name and merges into the earlier
    // one. For example, with A, B, C, renaming C to "a" gives index 2 and other 0, so C's keys
    // join A and C is erased.
    for (size_t other = 0; other < sections_.size(); ++other) {
        if (other != index && sections_[other].folded == sections_[index].folded) {
            mergeInto(std::min(index, other), std::max(index, other));
            break;
        }
    }
    return true;
}

// Moved keys go after the target's own keys, so the target's values win on equal keys. Source must
// be greater than target so the erase does not shift the target.
void IniDocument::mergeInto(size_t target, size_t source) {
    std::vector<Key>& keys = sections_[target].keys;
    std::vector<Key>& moved = sections_[source].keys;
    keys.insert(keys.end(), std::make_move_iterator(moved.begin()),
                std::make_move_iterator(moved.end()));
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(source));
}

}  // namespace tidora::frame
