/*
 * Loads each table and then the guide, one after another, inside Setup. Each reader raises one
 * counter before its file and the other after it, and progress is the ratio of the two. A failed
 * file is logged and still counted as read, so a fault never keeps loading from completing. Setup
 * may run again, but it invalidates record pointers handed out earlier.
 */
#include "client/config/ConfigManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace client {

namespace {

constexpr std::string_view kFolder = "Config/";

}  // namespace

void ConfigManager::Setup() {
    filesStarted_ = 0;
    filesRead_ = 0;
    ReadTable(tables_.build);
    ReadTable(tables_.land);
    ReadTable(tables_.giftRain);
    ReadTable(tables_.landmark);
    ReadGuide();
}

template <class T>
void ConfigManager::ReadTable(config::ConfigTable<T>& table) {
    ++filesStarted_;
    const std::string path = std::string(kFolder) + std::string(T::kFileName);
    const auto bytes = engine::Resources::Instance().LoadBytes(path);
    // Clearing matters on a repeated Setup, where the table would otherwise keep its former
    // records.
    if (!bytes) {
        // The loader has logged the missing file; lookups of this table answer nothing.
        table.Clear();
        engine::Log::Error("ConfigManager: table {} missing, left empty", path);
    } else {
        const config::ReadReport report = table.Load(*bytes);
        for (const std::string& problem : report.problems) {
            engine::Log::Error("ConfigManager: {}", problem);
        }
        engine::Log::Info("ConfigManager: {} records {}", path, report.added);
    }
    ++filesRead_;
}

void ConfigManager::ReadGuide() {
    ++filesStarted_;
    guide_.clear();
    const std::string path = std::string(kFolder) + "guide";
    if (const auto text = engine::Resources::Instance().LoadText(path)) {
        std::string error;
        if (!ParseGuide(*text, guide_, error))
            engine::Log::Error("ConfigManager: {}: {}", path, error);
    } else {
        engine::Log::Error("ConfigManager: {} missing, the tutorial has no steps", path);
    }
    ++filesRead_;
}

float ConfigManager::Progress() const {
    // Avoids dividing by zero before Setup. While the third file is being read, this gives 2 / 3.
    if (filesStarted_ == 0) return 0.0f;
    return static_cast<float>(filesRead_) / static_cast<float>(filesStarted_);
}

bool ConfigManager::IsParseConfComplete() const {
    // The counters are also equal between two files, so the answer is final only once Setup has
    // returned.
    return filesStarted_ > 0 && filesRead_ == filesStarted_;
}

const GuideStepDef* ConfigManager::GetGuideStep(int32_t step) const {
    // The lower bound is tested first, so the cast never sees a negative number.
    if (step < 1 || static_cast<size_t>(step) > guide_.size()) return nullptr;
    return &guide_[static_cast<size_t>(step) - 1];
}

}  // namespace client
