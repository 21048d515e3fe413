#pragma once

// While one lives, the system refuses new threads once `allowed` more have
// started, as it does when a process reaches its thread limit: starting a
// std::thread then throws std::system_error. The refusal is injected at
// pthread_create, below the standard library, for this test program only.
class TThreadRefusal {
public:
  explicit TThreadRefusal(int allowed);
  ~TThreadRefusal();
  TThreadRefusal(const TThreadRefusal&) = delete;
  TThreadRefusal& operator=(const TThreadRefusal&) = delete;
  // Threads refused so far.
  int Refused() const;
};
