// Slot map with stable keys, and its secondary map.
//
// A key is a 32-bit slot index and a 32-bit version. A slot's version is odd while it holds a
// value and even while it is free; removing a value bumps the version, so a key stays valid
// exactly as long as its value is in the map. Free slots are reused last-freed first. Copies of a
// map are plain copies: the same keys, versions and free-slot order, so later insertions into a
// copy give the keys the original would give. Iteration runs over occupied slots in ascending
// slot index, which is the order the engine reports its layouts in.
//
// Using a stale key where a value must exist (operator[]) is a broken invariant and ends the
// process with "invalid SlotMap key used". Plain values, no shared state; one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/varnel/src/util/not_nan.h"

namespace varnel {

// Key of a slot map; Tag keeps the keys of different maps apart. The default key (index 0,
// version 0) never matches an occupied slot.
template <class Tag> struct SlotKey
{
    std::uint32_t index = 0;
    std::uint32_t version = 0;

    friend constexpr bool operator==(SlotKey a, SlotKey b)
    {
        return a.index == b.index && a.version == b.version;
    }
};

template <class K, class V> class SlotMap
{
  public:
    using key_type = K;

    // Inserts value and returns its key: the most recently freed slot when there is one, else
    // a new slot at the end.
    K insert(V value)
    {
        if (free_head_ != kNone) {
            const std::uint32_t idx = free_head_;
            Slot& s = slots_[idx];
            free_head_ = s.next_free;
            s.version += 1; // even -> odd
            s.value.emplace(std::move(value));
            ++count_;
            return K{idx, s.version};
        }
        const auto idx = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(Slot{1, kNone, std::optional<V>(std::move(value))});
        ++count_;
        return K{idx, 1};
    }

    // Removes and returns the value of key; none when the key no longer matches.
    std::optional<V> remove(K key)
    {
        if (!contains(key))
            return std::nullopt;
        Slot& s = slots_[key.index];
        std::optional<V> out = std::move(s.value);
        s.value.reset();
        s.version += 1; // odd -> even
        s.next_free = free_head_;
        free_head_ = key.index;
        --count_;
        return out;
    }

    bool contains(K key) const
    {
        return key.index < slots_.size() && slots_[key.index].version == key.version &&
               (key.version & 1u) == 1u;
    }

    const V* get(K key) const { return contains(key) ? &*slots_[key.index].value : nullptr; }
    V* get(K key) { return contains(key) ? &*slots_[key.index].value : nullptr; }

    const V& operator[](K key) const
    {
        const V* v = get(key);
        if (v == nullptr)
            invariant_failure("invalid SlotMap key used");
        return *v;
    }
    V& operator[](K key)
    {
        V* v = get(key);
        if (v == nullptr)
            invariant_failure("invalid SlotMap key used");
        return *v;
    }

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Number of slots, occupied or free.
    std::size_t slot_count() const { return slots_.size(); }

    // Removes every value; the slots become free (versions bumped) so old keys stop matching.
    void clear()
    {
        for (std::uint32_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].value)
                remove(K{i, slots_[i].version});
        }
    }

    template <bool Const> class Iter
    {
        using MapPtr = std::conditional_t<Const, const SlotMap*, SlotMap*>;
        using Ref = std::conditional_t<Const, const V&, V&>;

      public:
        struct Entry
        {
            K key;
            Ref value;
        };
        Iter(MapPtr m, std::size_t i) : m_(m), i_(i) { skip(); }
        Entry operator*() const
        {
            auto& s = m_->slots_[i_];
            return Entry{K{static_cast<std::uint32_t>(i_), s.version}, *s.value};
        }
        Iter& operator++()
        {
            ++i_;
            skip();
            return *this;
        }
        bool operator==(const Iter& o) const { return i_ == o.i_; }

      private:
        void skip()
        {
            while (i_ < m_->slots_.size() && !m_->slots_[i_].value)
                ++i_;
        }
        MapPtr m_;
        std::size_t i_;
    };

    // Occupied slots in ascending slot index, as (key, value) entries.
    Iter<true> begin() const { return Iter<true>(this, 0); }
    Iter<true> end() const { return Iter<true>(this, slots_.size()); }
    Iter<false> begin() { return Iter<false>(this, 0); }
    Iter<false> end() { return Iter<false>(this, slots_.size()); }

    // The keys of the occupied slots, ascending.
    std::vector<K> keys() const
    {
        std::vector<K> out;
        out.reserve(count_);
        for (auto e : *this)
            out.push_back(e.key);
        return out;
    }

  private:
    static constexpr std::uint32_t kNone = 0xffffffffu;
    struct Slot
    {
        std::uint32_t version;   // odd: occupied
        std::uint32_t next_free; // link of the free list while free
        std::optional<V> value;
    };
    std::vector<Slot> slots_;
    std::uint32_t free_head_ = kNone;
    std::size_t count_ = 0;
};

// Values attached to the keys of a slot map, stored by slot index with the key's version. A key
// is present when its slot holds an entry of the same version. Inserting under a slot that holds
// a newer version of the same index leaves that entry alone.
template <class K, class V> class SecondaryMap
{
  public:
    // Stores value under key; returns false (and stores nothing) when the slot holds a newer
    // version.
    bool insert(K key, V value)
    {
        if (key.index >= slots_.size())
            slots_.resize(static_cast<std::size_t>(key.index) + 1);
        auto& s = slots_[key.index];
        if (s && s->first > key.version)
            return false;
        if (!s)
            ++count_;
        s.emplace(key.version, std::move(value));
        return true;
    }

    bool contains(K key) const
    {
        return key.index < slots_.size() && slots_[key.index] &&
               slots_[key.index]->first == key.version;
    }
    const V* get(K key) const { return contains(key) ? &slots_[key.index]->second : nullptr; }
    V* get(K key) { return contains(key) ? &slots_[key.index]->second : nullptr; }
    const V& operator[](K key) const
    {
        const V* v = get(key);
        if (v == nullptr)
            invariant_failure("invalid SecondaryMap key used");
        return *v;
    }

    std::optional<V> remove(K key)
    {
        if (!contains(key))
            return std::nullopt;
        std::optional<V> out(std::move(slots_[key.index]->second));
        slots_[key.index].reset();
        --count_;
        return out;
    }

    // Every entry removed; the storage stays allocated.
    void clear()
    {
        for (auto& s : slots_)
            s.reset();
        count_ = 0;
    }

    std::size_t size() const { return count_; }

    // Calls f(key, value) for every entry in ascending slot index.
    template <class F> void for_each(F&& f) const
    {
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i])
                f(K{static_cast<std::uint32_t>(i), slots_[i]->first}, slots_[i]->second);
        }
    }

  private:
    std::vector<std::optional<std::pair<std::uint32_t, V>>> slots_;
    std::size_t count_ = 0;
};

} // namespace varnel
