#pragma once

#include <optional>
#include <string>

namespace host {

// Random bytes from the system's secure source, as lowercase hex (2 digits a byte); nothing when
// the source fails.
std::optional<std::string> RandomHex(size_t bytes);

// The identifiers one installation keeps between runs: the device id, the anti-fraud token, the
// advertising id and the install-attribution id. Made at random the first time and kept in
// "device.json" in the data directory (readable by the owner only: the token is a credential). A
// file that is missing, damaged or lacks an id gets new ids for what is missing and is written
// again.
class DeviceIds {
  public:
    // Nothing when the system's random source fails; `error` says why. A file that cannot be
    // written is not fatal (the ids then last for this run) but is reported in `error` too.
    static std::optional<DeviceIds> LoadOrCreate(const std::string& dataDir,
                                                 std::string* error = nullptr);

    const std::string& DeviceId() const { return deviceId_; }            // a random UUID
    const std::string& Token() const { return token_; }                  // 64 hex digits
    const std::string& AdvertisingId() const { return advertisingId_; }  // a random UUID
    const std::string& AttributionId() const { return attributionId_; }  // 32 hex digits

  private:
    std::string deviceId_;
    std::string token_;
    std::string advertisingId_;
    std::string attributionId_;
};

}  // namespace host
