// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/json_rows_output.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonArray>

#include "app/terminal_text.h"

namespace tidora::app {
namespace {

constexpr qsizetype kChunkRows = 256;
constexpr QByteArrayView kRowsKey = "\"rows\": [\n";

void write(std::ostream& out, QByteArrayView text) {
    out.write(text.data(), text.size());
}

// Gathers rows and writes them a chunk at a time, each line indented as deep as the array's
// elements sit in the document.
class RowChunks {
public:
    RowChunks(std::ostream& out, qsizetype indent) : out_(out), indent_(indent, ' ') {}

    void add(const QJsonObject& row) {
        chunk_.append(row);
        if (chunk_.size() == kChunkRows) {
            flush();
        }
    }

    // Writes what is left; true when any row was written.
    bool finish() {
        flush();
        return any_;
    }

private:
    void flush() {
        if (chunk_.isEmpty()) {
            return;
        }
        // "[\n" + elements (each line indented by 4, ",\n" between them) + "\n]\n"
        const QByteArray text = terminalJson(QJsonDocument(chunk_).toJson(QJsonDocument::Indented));
        chunk_ = QJsonArray();
        const QByteArrayView elements = QByteArrayView(text).sliced(2, text.size() - 5);
        if (any_) {
            write(out_, ",\n");
        }
        any_ = true;
        qsizetype start = 0;
        while (start < elements.size()) {
            qsizetype end = elements.indexOf('\n', start);
            end = end < 0 ? elements.size() : end + 1;
            write(out_, indent_);
            write(out_, elements.sliced(start, end - start));
            start = end;
        }
    }

    std::ostream& out_;
    const QByteArray indent_;
    QJsonArray chunk_;
    bool any_ = false;
};

// Whether the key at pos starts its line, as a key of an indented object does; a string value
// never holds a raw line break, so this cannot be text inside one.
bool startsLine(const QByteArray& text, qsizetype pos, qsizetype& indent) {
    qsizetype start = pos;
    while (start > 0 && text[start - 1] == ' ') {
        --start;
    }
    indent = pos - start;
    return start == 0 || text[start - 1] == '\n';
}

}  // namespace

void WriteJsonWithRows(std::ostream& out, const QJsonDocument& document,
                       const std::function<void(size_t n, const JsonRowSink& add)>& fillRows) {
    const QByteArray text = terminalJson(document.toJson(QJsonDocument::Indented));
    qsizetype written = 0;
    size_t n = 0;
    for (qsizetype pos = text.indexOf(kRowsKey); pos >= 0; pos = text.indexOf(kRowsKey, pos + 1)) {
        qsizetype indent = 0;
        if (!startsLine(text, pos, indent)) {
            continue;
        }
        const qsizetype open = pos + kRowsKey.size();
        write(out, QByteArrayView(text).sliced(written, open - written));
        written = open;
        // The elements sit one level (4 spaces) deeper than the key, where a chunk has them.
        RowChunks chunks(out, indent);
        fillRows(n++, [&chunks](const QJsonObject& row) { chunks.add(row); });
        if (chunks.finish()) {
            write(out, "\n");
        }
    }
    write(out, QByteArrayView(text).sliced(written));
}

}  // namespace tidora::app
