#pragma once
// The process exit status: one process-wide value, 0 when the program starts. Only the
// command-line processor writes it (for the update-mode status report); the program's entry
// returns it when start-up ends without a window.
#include <cstdint>

std::int32_t GetProcessExitStatus();
void SetProcessExitStatus(std::int32_t status);
