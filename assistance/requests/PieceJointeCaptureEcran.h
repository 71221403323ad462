// The picture the clipboard holds when the attachment is made (usually a
// screenshot the user copied before asking for help), offered unchecked.
#pragma once

#include <memory>

#include "assistance/requests/I_PieceJointeCourrierAssistance.h"
#include "drawing/images/NVPNGImage.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(PieceJointeCaptureEcran_RS_LaCaptureDEcran, u"la capture d'écran");
NV_RESOURCESTRING(PieceJointeCaptureEcran_RS_FichierCaptureEcran, u"CaptureEcran");

class TPieceJointeCaptureEcran : public TAvecInterfaces<TObjetInterfacable, IPieceJointeCourrierAssistance> {
  NV_CLASSE(TPieceJointeCaptureEcran, TObjetInterfacable);

 public:
  // Takes the clipboard's picture now; none when it holds none or it cannot
  // be converted.
  TPieceJointeCaptureEcran();
  ~TPieceJointeCaptureEcran() override;

  bool GetAJoindre() override { return FAJoindre; }
  void SetAJoindre(bool AValeur) override { FAJoindre = AValeur; }
  bool EstDisponible() override { return FDisponible; }
  bool EstFichier() override { return true; }
  String GetLibelle() override { return LoadResString(PieceJointeCaptureEcran_RS_LaCaptureDEcran); }
  String GetNomFichier() override { return LoadResString(PieceJointeCaptureEcran_RS_FichierCaptureEcran) + u".png"; }
  // The picture in the Portable Network Graphics format.
  bool Ecrire(TStream& AFlux) override;

 private:
  std::unique_ptr<TNVPngImage> FImage;
  bool FAJoindre = false;
  bool FDisponible = false;
};
