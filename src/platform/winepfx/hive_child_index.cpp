// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/hive_child_index.h"

#include <string>

#include "platform/text_utf.h"

namespace tidora::platform::winepfx {
namespace {

// Folds each byte into the running value with an XOR followed by a multiply by the odd constant.
// Callers pass the same seed that hashOf starts from.
uint32_t hashBytes(uint32_t h, std::string_view bytes) {
    for (const char c : bytes) {
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return h;
}

}  // namespace

uint32_t HiveChildIndex::hashOf(uint32_t parent, std::string_view name) {
    // The parent id is scrambled into the seed, so the same name under two different parents
    // hashes differently.
    uint32_t h = 2166136261u ^ (parent * 0x9E3779B1u);
    bool ascii = true;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80) {
            ascii = false;
            break;
        }
        // ASCII names are upper-cased inline by mapping a–z to A–Z. This makes lookups ignore the
        // case of letters.
        h = (h ^ ((b >= 'a' && b <= 'z') ? b - 32 : b)) * 16777619u;
    }
    if (!ascii) {
        h = hashBytes(2166136261u ^ (parent * 0x9E3779B1u), upperCase(name));
    }
    // These final shift-and-multiply steps spread the high bits into the low bits. The table uses
    // only the low bits (hash & mask) to pick a slot.
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return h;
}

void HiveChildIndex::reserve(size_t count) {
    size_t capacity = 16;
    // The capacity is the smallest power of two, at least 16, that holds count at a load of one
    // half or less. For example, count 100 needs 200 slots and gives 256. The table only ever
    // grows here.
    while (capacity < count * 2) {
        capacity *= 2;
    }
    if (capacity > slots_.size()) {
        rebuild(capacity);
    }
}

void HiveChildIndex::insert(uint32_t hash, uint32_t id) {
    // This keeps occupied slots, erased ones included, at half the table or less. The empty slots
    // that find and erase stop at therefore always exist. On the first insert the table is empty
    // (size 0), so it allocates 16 slots.
    if ((used_ + 1) * 2 > slots_.size()) {
        // Erased slots are dropped on the way; grow only when live entries need it.
        size_t capacity = 16;
        // The new size is based on live entries only. For example, 16 slots with used_ 8 but live_
        // 3 rebuilds at 16 and clears the 5 erased slots.
        while (capacity < (live_ + 1) * 4) {
            capacity *= 2;
        }
        rebuild(capacity);
    }
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    // Linear probing takes the first empty or erased slot. Ids are not checked for duplicates, so
    // inserting the same id twice stores it twice.
    while (slots_[i].id != kEmpty && slots_[i].id != kErased) {
        i = (i + 1) & mask;
    }
    // Reusing an erased slot leaves used_ unchanged, because that slot was already counted.
    if (slots_[i].id == kEmpty) {
        ++used_;
    }
    slots_[i] = Slot{hash, id};
    ++live_;
}

void HiveChildIndex::erase(uint32_t hash, uint32_t id) {
    if (slots_.empty()) {
        return;
    }
    const size_t mask = slots_.size() - 1;
    // Only the id is compared, so the first slot holding this id on the probe path is erased. An
    // id that is absent changes nothing.
    for (size_t i = hash & mask; slots_[i].id != kEmpty; i = (i + 1) & mask) {
        if (slots_[i].id == id) {
            // The slot becomes a tombstone rather than empty. Probes for keys stored further along
            // this path must still pass over it.
            slots_[i].id = kErased;
            --live_;
            return;
        }
    }
}

void HiveChildIndex::rebuild(size_t capacity) {
    // The new vector is filled with empty slots and swapped in. `old` takes the previous contents,
    // and only its live slots are reinserted. After this, used_ equals live_.
    std::vector<Slot> old(capacity, Slot{0, kEmpty});
    old.swap(slots_);
    used_ = 0;
    live_ = 0;
    const size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.id == kEmpty || slot.id == kErased) {
            continue;
        }
        size_t i = slot.hash & mask;
        // The new table has no tombstones, so probing only needs to look for an empty slot.
        while (slots_[i].id != kEmpty) {
            i = (i + 1) & mask;
        }
        slots_[i] = slot;
        ++used_;
        ++live_;
    }
}

}  // namespace tidora::platform::winepfx
