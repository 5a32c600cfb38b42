// What tables and grids share about their cells: the cells on screen by
// index path, the pools of cells off screen by reuse identifier, cell
// factories registered by identifier, and tiling (asking for the cells
// that became visible and pooling those that went away).
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UIView.h"

namespace pf {

template <class Cell>
class ReusableCells {
public:
    using Factory = std::function<std::shared_ptr<Cell>(const std::string& reuseIdentifier)>;
    struct Slot {
        NSIndexPath indexPath;
        CGRect frame;
    };

    void registerFactory(const std::string& identifier, Factory factory) {
        factories_[identifier] = std::move(factory);
    }
    bool hasFactory(const std::string& identifier) const { return factories_.count(identifier) > 0; }

    // A pooled cell (prepared for reuse), else a new one from the factory
    // registered for the identifier, else null.
    std::shared_ptr<Cell> dequeue(const std::string& identifier) {
        auto& pool = pools_[identifier];
        if (!pool.empty()) {
            auto cell = pool.back();
            pool.pop_back();
            cell->prepareForReuse();
            return cell;
        }
        if (auto it = factories_.find(identifier); it != factories_.end()) return it->second(identifier);
        return nullptr;
    }

    // Takes a cell off the screen into its pool (a cell without identifier
    // is dropped).
    void enqueue(const std::shared_ptr<Cell>& cell) {
        cell->removeFromSuperview();
        if (!cell->reuseIdentifier().empty()) pools_[cell->reuseIdentifier()].push_back(cell);
    }

    // Every visible cell goes to its pool, the last row's first: tiled
    // again in order, each row gets back the cell it had, so a reload of
    // the same rows moves no cell and a cell under the finger keeps its row.
    void enqueueAll() {
        for (auto it = visible_.rbegin(); it != visible_.rend(); ++it) enqueue(it->second);
        visible_.clear();
        readAgain_ = true;
    }
    void enqueueAt(const NSIndexPath& ip) {
        readAgain_ = true;
        if (auto it = visible_.find(ip); it != visible_.end()) {
            enqueue(it->second);
            visible_.erase(it);
        }
    }

    // Makes the visible cells those of `slots`: cells that left are pooled,
    // cells that stay get their new frames, and `make` is asked only for
    // the slots that have no cell yet; `willDisplay` runs for each new one,
    // `didEndDisplaying` for each that left, once it is pooled.
    void tile(const std::vector<Slot>& slots, UIView& parent, std::size_t insertAt,
              const std::function<std::shared_ptr<Cell>(const NSIndexPath&)>& make,
              const std::function<void(Cell&, const NSIndexPath&)>& willDisplay,
              const std::function<void(Cell&, const NSIndexPath&)>& didEndDisplaying = {}) {
        std::map<NSIndexPath, CGRect> wanted;
        for (const auto& s : slots) wanted[s.indexPath] = s.frame;
        for (auto it = visible_.begin(); it != visible_.end();) {
            if (!wanted.count(it->first)) {
                auto cell = it->second;
                NSIndexPath left = it->first;
                enqueue(cell);
                it = visible_.erase(it);
                if (didEndDisplaying) didEndDisplaying(*cell, left);
            } else {
                ++it;
            }
        }
        for (const auto& slot : wanted) {
            const NSIndexPath& ip = slot.first;
            const CGRect& frame = slot.second;
            auto it = visible_.find(ip);
            if (it != visible_.end()) {
                it->second->setFrame(frame);
                continue;
            }
            // A cell that comes into view is made, placed and laid out
            // without animation, as the phone prepares it: in a layout an
            // animation runs it shows in place rather than growing from
            // nothing.
            UIView::performWithoutAnimation([&] {
                auto cell = make(ip);
                if (!cell) {
                    // The phone stops here; an empty cell keeps the list usable.
                    logLine("cell source gave no cell for " + ip.description());
                    cell = std::make_shared<Cell>();
                }
                cell->setFrame(frame);
                parent.insertSubviewAtIndex(cell, placeFor(ip, parent, insertAt));
                visible_[ip] = cell;
                if (willDisplay) willDisplay(*cell, ip);
                cell->layoutIfNeeded();
            });
        }
        readAgain_ = false;
    }

    // Whether the rows were read again since the cells were last tiled: if
    // not, a cell that comes into view came by the scrolling of the list.
    bool readAgain() const { return readAgain_; }

    const std::map<NSIndexPath, std::shared_ptr<Cell>>& visible() const { return visible_; }
    // The visible cells and their index paths, in index-path order.
    std::vector<std::shared_ptr<Cell>> visibleCells() const {
        std::vector<std::shared_ptr<Cell>> out;
        for (const auto& [ip, c] : visible_) out.push_back(c);
        return out;
    }
    std::vector<NSIndexPath> visibleIndexPaths() const {
        std::vector<NSIndexPath> out;
        for (const auto& [ip, c] : visible_) out.push_back(ip);
        return out;
    }
    std::optional<NSIndexPath> indexPathOf(const Cell* cell) const {
        for (const auto& [ip, c] : visible_)
            if (c.get() == cell) return ip;
        return std::nullopt;
    }
    std::shared_ptr<Cell> visibleAt(const NSIndexPath& ip) const {
        auto it = visible_.find(ip);
        return it == visible_.end() ? nullptr : it->second;
    }
    std::size_t pooledCount(const std::string& identifier) const {
        auto it = pools_.find(identifier);
        return it == pools_.end() ? 0 : it->second.size();
    }

private:
    // Where a new cell goes among the parent's subviews: beside the visible
    // cells in index-path order (what reads them in order, a keyboard's
    // focus among them, goes row by row), else at `insertAt`.
    std::size_t placeFor(const NSIndexPath& ip, UIView& parent, std::size_t insertAt) const {
        const auto& subs = parent.subviews();
        auto at = [&](const std::shared_ptr<Cell>& cell) {
            return static_cast<std::size_t>(std::find(subs.begin(), subs.end(), cell) - subs.begin());
        };
        for (auto next = visible_.upper_bound(ip); next != visible_.end(); ++next)
            if (std::size_t i = at(next->second); i < subs.size()) return i;
        for (auto before = visible_.lower_bound(ip); before != visible_.begin();)
            if (std::size_t i = at((--before)->second); i < subs.size()) return i + 1;
        return std::min(insertAt, subs.size());
    }

    std::map<NSIndexPath, std::shared_ptr<Cell>> visible_;
    std::map<std::string, std::vector<std::shared_ptr<Cell>>> pools_;
    std::map<std::string, Factory> factories_;
    bool readAgain_ = false;
};

}  // namespace pf
