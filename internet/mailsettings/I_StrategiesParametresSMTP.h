// Where the mail settings are kept: one strategy for the sender accounts and
// one for the SMTP account, so that the storage of the Internet settings can
// keep them in the common settings file of the maker's applications or, as
// older versions did, in the registry.
//
// Reads never raise: a missing or unreadable store gives the defaults (empty
// credentials, not confirmed, which makes the settings incomplete). Writes
// raise when the store cannot be written.
#pragma once

#include <functional>

#include "internet/mail/ParametresInternet.h"

struct IStrategieComptesExpediteur : IInterface {
  NV_IID("{B9F4AF6A-ADEF-4E60-9D8F-17664A1ED5DD}", IInterface);
  virtual TypeComptesExpediteur Lire() = 0;
  virtual void Ecrire(const TypeComptesExpediteur& AComptes) = 0;
};

struct IStrategieConfigSmtp : IInterface {
  NV_IID("{5561D608-289D-4256-887F-B3E94DF970DE}", IInterface);
  virtual TypeConfigSmtp Lire() = 0;
  virtual void Ecrire(const TypeConfigSmtp& AConfig) = 0;
};

// When given and answering true, the settings-file strategies use the
// application's own settings file instead of the common one.
using TBasculeParametresSmtp = std::function<bool()>;
