/*
 * Keeps the description of a client session as given at construction and serves it through the
 * interface. Everything stays fixed except the gateway identifier and the direct-connection flag,
 * which one setter changes together.
 */
#pragma once

#include "application/instances/I_InformationsSessionClientExecutable.h"
#include "foundation/objects/ObjetInterfacable.h"

class TInformationsSessionClientExecutable
    : public TAvecInterfaces<TObjetInterfacable, IInformationsSessionClientExecutable> {
  NV_CLASSE(TInformationsSessionClientExecutable, TObjetInterfacable);

 public:
  /* The flag and the gateway are stored as passed, without being checked against each other: an
     object built with false and a gateway identifier reports false until the setter is called. */
  TInformationsSessionClientExecutable(TypeProduitNorvane AGenreProduit, TypeGenreApplicationNorvane AGenreApplication,
                                       const TypeVersion& AVersion, TypeModeDeLogin AModeDeLogin, StringView ANomPoste,
                                       bool AConnexionDirecte, const GUID& AIdentifiantPasserelle)
      : TAvecInterfaces(true),
        FGenreProduit(AGenreProduit),
        FGenreApplication(AGenreApplication),
        FVersion(AVersion),
        FModeDeLogin(AModeDeLogin),
        FNomPoste(ANomPoste),
        FConnexionDirecte(AConnexionDirecte),
        FIdentifiantPasserelle(AIdentifiantPasserelle) {}

  TypeProduitNorvane GetGenreProduit() override { return FGenreProduit; }
  TypeGenreApplicationNorvane GetGenreApplication() override { return FGenreApplication; }
  TypeVersion GetVersion() override { return FVersion; }
  TypeModeDeLogin GetModeDeLogin() override { return FModeDeLogin; }
  String GetNomPoste() override { return FNomPoste; }
  bool GetConnexionDirecte() override { return FConnexionDirecte; }
  GUID GetIdentifiantPasserelle() override { return FIdentifiantPasserelle; }
  void SetIdentifiantPasserelle(const GUID& AIdentifiant) override {
    FIdentifiantPasserelle = AIdentifiant;
    /* Set whatever the identifier's value, even an all-zero one, and no method sets it back to
       false. */
    FConnexionDirecte = true;
  }

 private:
  TypeProduitNorvane FGenreProduit;
  TypeGenreApplicationNorvane FGenreApplication;
  TypeVersion FVersion;
  TypeModeDeLogin FModeDeLogin;
  String FNomPoste;
  bool FConnexionDirecte;
  GUID FIdentifiantPasserelle;
};
