/*
 * Wraps a std::vector as a list addressed from 1: Item and Remove take positions 1..Count, and
 * check throws std::out_of_range for any other position, including every position of an empty
 * list. Iteration runs over the vector in insertion order.
 */
#pragma once
// The program's one general list: positions 1..Count in insertion order.

#include <stdexcept>
#include <string>
#include <vector>

template <typename T>
class Collection {
public:
    void Add(const T& element) { m_items.push_back(element); }

    const T& Item(int position) const
    {
        check(position);
        // Subtracting 1 turns the position into a vector index, so position 1 reads element 0.
        return m_items[static_cast<size_t>(position - 1)];
    }
    T& Item(int position)
    {
        check(position);
        return m_items[static_cast<size_t>(position - 1)];
    }

    int Count() const { return static_cast<int>(m_items.size()); }

    void Remove(int position)
    {
        check(position);
        // Each later element moves down one position, so positions taken before the call no longer
        // hold the same items.
        m_items.erase(m_items.begin() + (position - 1));
    }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }

private:
    void check(int position) const
    {
        if (position < 1 || position > Count())
            throw std::out_of_range("position " + std::to_string(position)
                                    + " outside 1.." + std::to_string(Count()));
    }

    std::vector<T> m_items;
};
