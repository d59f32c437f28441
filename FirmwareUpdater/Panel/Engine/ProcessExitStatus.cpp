/*
 * Keeps the process exit status in one atomic value, so reads and writes from different threads
 * never see a torn value.
 */
#include "FirmwareUpdater/Panel/Engine/ProcessExitStatus.h"

#include <atomic>

namespace
{
std::atomic<std::int32_t> gProcessExitStatus{0};
}

std::int32_t GetProcessExitStatus()
{
    return gProcessExitStatus.load();
}

void SetProcessExitStatus(std::int32_t status)
{
    gProcessExitStatus.store(status);
}
