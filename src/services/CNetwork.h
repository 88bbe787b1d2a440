#pragma once

// The connectivity probe. Nothing in the game calls it; the web requests never consult it.
class CNetwork {
  public:
    static constexpr long kTimeoutSeconds = 3;

    // Opens the "connectivity_url" build setting's page with a blocking transfer: true when it
    // answers. Blocks its caller for up to kTimeoutSeconds, so it is never called from the frame
    // loop.
    static bool HasInternet();
};
