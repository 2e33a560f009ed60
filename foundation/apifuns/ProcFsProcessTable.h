#pragma once

#include "ProcessTable.h"

namespace qdk::apifuns {

// The processes of /proc.
class ProcFsProcessTable final : public ProcessTable {
public:
    std::vector<ProcessEntry> processes() const override;
    bool end(pid_t pid) const override;
};

}  // namespace qdk::apifuns
