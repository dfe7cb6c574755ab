#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace velmora {

// The channels that share a vertical offset need the same lines, so they are read together:
// indices into `channels` (anything with an `offsetY`), grouped by that offset, in slot order
// within a group and the groups in the order of their first channel.
template <typename Channel>
std::vector<std::vector<size_t>> GroupsByOffsetY(const std::vector<Channel>& channels) {
    std::vector<std::vector<size_t>> groups;
    for (size_t i = 0; i < channels.size(); ++i) {
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& members) {
            return channels[members.front()].offsetY == channels[i].offsetY;
        });
        if (group == groups.end()) {
            groups.push_back({i});
        } else {
            group->push_back(i);
        }
    }
    return groups;
}

}  // namespace velmora
