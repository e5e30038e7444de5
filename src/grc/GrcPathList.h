#pragma once

#include "GrcPath.h"

#include <memory>
#include <optional>
#include <vector>

class TGrcItem;

// The paths of an item, in drawing order. The owner item supplies the origin and marker size.
class TGrcPathList
{
public:
    explicit TGrcPathList(const TGrcItem *owner = nullptr) : m_owner(owner) {}
    TGrcPathList(const TGrcPathList &) = delete;
    TGrcPathList &operator=(const TGrcPathList &) = delete;

    const TGrcItem *owner() const { return m_owner; }
    double originX() const;
    double originY() const;

    void append(std::unique_ptr<TGrcPath> path);
    qsizetype size() const { return qsizetype(m_paths.size()); }
    bool isEmpty() const { return m_paths.empty(); }
    TGrcPath &at(qsizetype index) const { return *m_paths.at(std::size_t(index)); }

    auto begin() const { return m_paths.begin(); }
    auto end() const { return m_paths.end(); }

    // The marker square around the owner's origin united with every path's bounds; computed once.
    GrcRect GetBounds() const;

private:
    const TGrcItem *m_owner;
    std::vector<std::unique_ptr<TGrcPath>> m_paths;
    mutable std::optional<GrcRect> m_bounds;
};
