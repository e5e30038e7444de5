#pragma once

#include "GrcPath.h"

#include <memory>
#include <optional>
#include <vector>

class GrcItem;

// The paths of an item, in drawing order. The owner item supplies the origin and marker size.
class GrcPathList
{
public:
    explicit GrcPathList(const GrcItem *owner = nullptr) : m_owner(owner) {}
    GrcPathList(const GrcPathList &) = delete;
    GrcPathList &operator=(const GrcPathList &) = delete;

    const GrcItem *owner() const { return m_owner; }
    double originX() const;
    double originY() const;

    void append(std::unique_ptr<GrcPath> path);
    void reserve(qsizetype count) { m_paths.reserve(std::size_t(count)); }
    qsizetype size() const { return qsizetype(m_paths.size()); }
    bool isEmpty() const { return m_paths.empty(); }
    GrcPath &at(qsizetype index) const { return *m_paths.at(std::size_t(index)); }

    auto begin() const { return m_paths.begin(); }
    auto end() const { return m_paths.end(); }

    // The marker square around the owner's origin united with every path's bounds; computed once.
    GrcRect bounds() const;

private:
    const GrcItem *m_owner;
    std::vector<std::unique_ptr<GrcPath>> m_paths;
    mutable std::optional<GrcRect> m_bounds;
};
