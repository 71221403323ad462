// The certificate windows: import a certificate file into a store with a
// wizard, show a certificate, choose one from a store.
//
// The windows belong to the configuration dialogs, above this layer: they
// register an `IDialoguesCertificats` in the process-wide extension
// dictionary at start-up, and the three functions run it. Without one
// registered, showing and importing do nothing and choosing answers none.
//
// `LireFichierCertificat` is what the import wizard reads a file with: a
// PKCS#12 file (with the password it is given) or a PEM or DER certificate.
#pragma once

#include "communication/security/Certificat.h"
#include "platform/loop/Messages.h"

struct IDialoguesCertificats : IInterface {
  NV_IID("{C87C63BE-C5EB-4A2D-B832-5881FD15FFD0}", IInterface);
  // The import wizard into the store `nomMagasin` (fixed), certificates only.
  virtual void ImporterAvecAssistant(HWND parent, StringView titre, StringView nomMagasin, bool machine) = 0;
  // Read-only: no editing of properties, no adding to a store.
  virtual void Afficher(ICertificat* certificat, HWND parent) = 0;
  // The certificate the user chose, or none when cancelled.
  virtual RefPtr<ICertificat> Choisir(IMagasinCertificats* magasin, HWND parent) = 0;
};

void ImporterCertificatAvecAssistant(HWND parent, StringView titre, StringView nomMagasin, bool machine);
void AfficherCertificat(ICertificat* certificat, HWND parent);
RefPtr<ICertificat> ChoisirCertificat(IMagasinCertificats* magasin, HWND parent);

// ---------------------------------------------------------------------------
// Reading a certificate file

enum class TypeFichierCertificat { Illisible, Pkcs12, PemOuDer };

struct TypeLectureFichierCertificat {
  TypeFichierCertificat Type = TypeFichierCertificat::Illisible;
  // A PKCS#12 file whose integrity check refuses the password.
  bool MotDePasseIncorrect = false;
  // Set when the file was read.
  RefPtr<ICertificat> Certificat;
};

// Never raises: an unreadable file answers `Illisible` without a certificate.
// A PKCS#12 file with an empty password is tried with no password too.
TypeLectureFichierCertificat LireFichierCertificat(const TBytes& octets, StringView motDePasse);
