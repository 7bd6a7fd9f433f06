// The application of every child process that is not a renderer: scheme registration only.
#pragma once

#include "client_app.h"

namespace client {

class ClientAppOther : public ClientApp {
 public:
  ClientAppOther() = default;

 private:
  CEF_IMPLEMENT_REFCOUNTING(ClientAppOther);
};

}  // namespace client
