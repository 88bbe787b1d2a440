#pragma once

// A panel that answers the back key itself. The navigator sends the key to the components of
// the current panel that implement this.
class BackHandler {
  public:
    virtual ~BackHandler() = default;
    virtual void Back() = 0;
};
