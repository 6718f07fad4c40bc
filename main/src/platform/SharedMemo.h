#pragma once

#include <QHash>

#include <array>
#include <mutex>

// Results worked out once and read by several threads at once. The memo is split in shards, each
// with its own lock, so threads asking for different keys seldom wait for one another.
template <typename Key, typename Value, int Shards = 64>
class SharedMemo
{
public:
    // Whether the key is known; its value then goes to *value.
    bool find(const Key& key, Value* value) const
    {
        const Shard& shard = shardOf(key);
        const std::lock_guard<std::mutex> lock(shard.mutex);
        const auto it = shard.values.constFind(key);
        if (it == shard.values.constEnd())
            return false;
        *value = *it;
        return true;
    }

    void insert(const Key& key, const Value& value)
    {
        Shard& shard = shardOf(key);
        const std::lock_guard<std::mutex> lock(shard.mutex);
        shard.values.insert(key, value);
    }

private:
    struct Shard
    {
        mutable std::mutex mutex;
        QHash<Key, Value> values;
    };

    Shard& shardOf(const Key& key) { return m_shards[qHash(key) % Shards]; }
    const Shard& shardOf(const Key& key) const { return m_shards[qHash(key) % Shards]; }

    std::array<Shard, Shards> m_shards;
};
