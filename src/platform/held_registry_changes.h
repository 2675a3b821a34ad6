// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/machine.h"

namespace tidora::platform {

// Holds a machine's registry changes while it lives. save() saves them and says how that went;
// an object that ends unsaved (an exception, an early return) still saves them.
class HeldRegistryChanges {
public:
    explicit HeldRegistryChanges(Machine& machine) : machine_(machine) {
        machine_.holdRegistryChanges();
    }
    ~HeldRegistryChanges() {
        if (!saved_) {
            machine_.saveRegistryChanges();
        }
    }
    HeldRegistryChanges(const HeldRegistryChanges&) = delete;
    HeldRegistryChanges& operator=(const HeldRegistryChanges&) = delete;

    OpResult save() {
        saved_ = true;
        return machine_.saveRegistryChanges();
    }

private:
    Machine& machine_;
    bool saved_ = false;
};

}  // namespace tidora::platform
