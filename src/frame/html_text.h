// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace tidora::frame {

// Values picked out of a small HTML page. Each gives an empty text when nothing is found.

// The trimmed text between the first "<body>" and the first "</body>" after it.
QString GetHtmlBody(const QString& page);
// The same for "<head>" and "</head>".
QString GetHtmlHead(const QString& page);
// The content of <meta name="NAME" content="VALUE"> on the first line that holds it whole.
QString GetMetaContent(const QString& text, const QString& name);
// What follows the first "=" of "NAME=VALUE" when the trimmed text before it is the name.
QString GetNameValue(const QString& line, const QString& name);
// GetNameValue over the runs of text between tags, the first found.
QString GetTagFreeValue(const QString& text, const QString& name);

}  // namespace tidora::frame
