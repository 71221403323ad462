// A byte vector the thread keeps from one use to the next: a large message
// written or deciphered over the bytes of the last one is neither allocated
// again nor zero-filled but where it grows (a resize of a vector fills what
// it adds). The vector is taken while in use, so that a use nested in another
// (a call made during a call's wait) gets a vector of its own; one past 8 MiB
// is not kept. Each `Etiquette` names a vector of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <class Etiquette>
class TOctetsDuThread {
 public:
  TOctetsDuThread() : FOctets(std::move(Garde())) { Garde().clear(); }
  TOctetsDuThread(const TOctetsDuThread&) = delete;
  TOctetsDuThread& operator=(const TOctetsDuThread&) = delete;
  ~TOctetsDuThread() {
    if (FOctets.capacity() <= kGarde) Garde() = std::move(FOctets);
  }
  std::vector<uint8_t>& operator*() { return FOctets; }

 private:
  static constexpr size_t kGarde = 8 * 1024 * 1024;
  static std::vector<uint8_t>& Garde() {
    thread_local std::vector<uint8_t> garde;
    return garde;
  }
  std::vector<uint8_t> FOctets;
};
