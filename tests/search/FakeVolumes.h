#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "VolumeSource.h"

namespace lumbrix::test {

// Volumes made up by a test: any folder can stand for a volume of any type, and a volume without
// information stands for one that cannot be read.
class FakeVolumes : public VolumeSource {
public:
    void add(const std::string& root, std::optional<VolumeInfo> info) {
        mRoots.push_back(root);
        mInfo[root] = std::move(info);
    }
    std::vector<std::string> volumeRoots() const override { return mRoots; }
    std::optional<VolumeInfo> volumeInformation(const std::string& root) const override {
        const auto it = mInfo.find(root);
        return it == mInfo.end() ? std::nullopt : it->second;
    }
    std::optional<VolumeInfo> volumeHolding(const std::string& path) const override {
        for (const auto& [root, info] : mInfo)
            if (path.starts_with(root)) return info;
        return holding;
    }

    std::optional<VolumeInfo> holding = VolumeInfo{"ext4", VolumeType::Fixed};

private:
    std::vector<std::string> mRoots;
    std::map<std::string, std::optional<VolumeInfo>> mInfo;
};

}  // namespace lumbrix::test
