// The checks made before printing talks to the printer: is there one, is a
// default one selected, can its settings be had. What is wrong is told in a
// simple message titled "Impression impossible !" and answered false.
#pragma once

#include "platform/forms/Printers.h"

NV_RESOURCESTRING(SAucuneImprimanteDisponible, u"Aucune imprimante n'est disponible");
NV_RESOURCESTRING(SAucuneImprimanteParDefaut, u"Aucune imprimante par défaut");
NV_RESOURCESTRING(SErreurRecuperationDriver, u"Erreur à la récupération du driver d'imprimante");

class TUtilitaireGestionImprimante {
 public:
  TUtilitaireGestionImprimante() = delete;
  static bool ImprimanteDisponible();
  static bool ImprimanteParDefautExiste();
  static bool GetPrinterHandle(forms::HGLOBAL& AHandle);
  // The device mode's bytes; an unlockable handle aborts silently
  // (EAbortImpression "Impression impossible !") after its message.
  static bool GetDevMode(forms::HGLOBAL AHandle, void*& ADevMode);
};
