// What a caller brings to a support request: the attachments it offers the
// user, and, for a product that has one, the timetable base a copy of which
// may be joined. The console brings attachments only.
#pragma once

#include <cstdint>

#include "application/information/Version.h"
#include "foundation/texts/Flux.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

// Whether the request form offers a base copy, and where the copy comes from.
enum TypeOptionBaseJointe : uint8_t {
  objSansBaseJointe,       // no base section
  objBaseJointeAChoisir,   // the user picks a base file
  objBaseJointeEnMemoire,  // the caller's base is copied from memory
};

struct IPieceJointeCourrierAssistance : IInterface {
  NV_IID("{2AF403BE-2F89-454F-AB1D-51F029C3070D}", IInterface);
  // The user wants it attached.
  virtual bool GetAJoindre() = 0;
  virtual void SetAJoindre(bool AValeur) = 0;
  // It can be attached now (its check box is enabled).
  virtual bool EstDisponible() = 0;
  // True for a file of the mail; false for a carrier of temporary-access
  // information.
  virtual bool EstFichier() = 0;
  // The words shown after "Envoyer en pièce jointe :".
  virtual String GetLibelle() = 0;
  virtual String GetNomFichier() = 0;
  // Writes the content; false on failure.
  virtual bool Ecrire(TStream& AFlux) = 0;
};

struct IInfoBasePourEnvoiAssistance : IInterface {
  NV_IID("{E4B8AE22-3C96-4BB9-BF31-47E61B9D4EB9}", IInterface);
  // A base is loaded and its details can be read.
  virtual bool BaseDisponible() = 0;
  virtual String GetNomBase() = 0;
  virtual TypeVersion GetVersionBase() = 0;
  virtual String GetNomEtablissement() = 0;
  virtual String GetRneEtablissement() = 0;
  virtual String GetTypeDeVersion() = 0;
  virtual String GetNumeroClient() = 0;
  virtual bool GetVersionHebergee() = 0;
  // The content of a copy of the base that becomes unreadable after ANbJours days.
  virtual bool CopierBaseMemoire(int32_t ANbJours, StringView ADossier, TBytes& AContenu) = 0;
  virtual bool CopierFichierBase(int32_t ANbJours, StringView ANomBase, StringView ADossier, bool AOption,
                                 TBytes& AContenu) = 0;
  virtual void GetParametresRecherche(String& AExtension, String& AEmplacementParDefaut, String& AFiltre) = 0;
};
