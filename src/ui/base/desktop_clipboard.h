// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/clipboard_access.h"

namespace tidora::ui {

// The desktop's clipboard for the clipboard item. The item runs on the worker, which must never
// wait for the main thread (that may be waiting for it to stop): the clearing is queued onto the
// main thread, where the clipboard lives.
class DesktopClipboard : public engine::ClipboardAccess {
public:
    bool Empty() override;
};

}  // namespace tidora::ui
