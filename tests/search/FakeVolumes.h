#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "VolumeSource.h"

namespace lumbrix::test {

// Volumes made up by a test: any folder can stand for a volume of any type, and a volume without
// information stands for one that cannot be read. A volume added as not `readable` is described by
// the volume list but fails when asked itself; every volume asked is remembered in `asked`.
class FakeVolumes : public VolumeSource {
public:
    void add(const std::string& root, std::optional<VolumeInfo> info, bool readable = true) {
        mRoots.push_back(root);
        mInfo[root] = std::move(info);
        if (!readable) mUnreadable.insert(root);
    }
    std::vector<std::string> volumeRoots() const override { return mRoots; }
    std::optional<VolumeInfo> describedVolume(const std::string& root) const override {
        const auto it = mInfo.find(root);
        return it == mInfo.end() ? std::nullopt : it->second;
    }
    std::optional<VolumeInfo> volumeInformation(const std::string& root) const override {
        asked.insert(root);
        return mUnreadable.contains(root) ? std::nullopt : describedVolume(root);
    }
    std::vector<std::string> mountPoints() const override { return points; }
    std::optional<VolumeInfo> volumeHolding(const std::string& path) const override {
        for (const auto& [root, info] : mInfo)
            if (path.starts_with(root)) return info;
        return holding;
    }

    std::optional<VolumeInfo> holding = VolumeInfo{"ext4", VolumeType::Fixed};
    std::vector<std::string> points;
    mutable std::set<std::string> asked;

private:
    std::vector<std::string> mRoots;
    std::map<std::string, std::optional<VolumeInfo>> mInfo;
    std::set<std::string> mUnreadable;
};

}  // namespace lumbrix::test
