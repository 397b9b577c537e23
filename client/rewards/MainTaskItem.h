#pragma once

#include "client/rewards/TaskItem.h"

namespace client {

// A row of the main task list: a task not open yet (`is_lock` 1, the next one of the chain)
// shows its lock (`taskLocked`) instead of its name, progress, bar (`processBg`) and icon, and
// offers no collect button.
class MainTaskItem : public TaskItem {
  public:
    std::string_view TypeName() const override { return "MainTaskItem"; }

    void SetInfo(const net::TaskModel& data) override;

  private:
    engine::NodeRef taskLocked;
    engine::NodeRef processBg;
};

}  // namespace client
