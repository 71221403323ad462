/*
 * Checks how TContexteSerialisation resolves names, alone and chained to a parent. A name set in a
 * child hides the parent's entry without changing it, and a name missing from the child is looked
 * up in the parent. Objects are kept as plain pointers while interfaces hold a reference, so the
 * tests read reference counts as well as lookup results.
 */
#include <gtest/gtest.h>

#include "serialisation/formatters/ContexteSerialisation.h"
#include "tests/serialisation/OutilsSerialisation.h"

using nvtest::AttendreErreur;

namespace {

class TObjetTest : public TObjetInterfacable {
 public:
  TObjetTest() : TObjetInterfacable(true) {}
};

TEST(ContexteSerialisation, AChildAnswersFirstThenAsksItsParent) {
  RefPtr<TContexteSerialisation> parent = New<TContexteSerialisation>();
  RefPtr<TContexteSerialisation> enfant = New<TContexteSerialisation>(RefPtr<IContexteSerialisation>(parent.get()));
  RefPtr<TObjetTest> base = New<TObjetTest>();
  RefPtr<TObjetTest> autre = New<TObjetTest>();

  parent->SetObjet(u"BaseXi", base.get());
  EXPECT_EQ(enfant->GetObjet(u"BaseXi"), base.get());
  enfant->SetObjet(u"BaseXi", autre.get());
  EXPECT_EQ(enfant->GetObjet(u"BaseXi"), autre.get());
  EXPECT_EQ(parent->GetObjet(u"BaseXi"), base.get());
  enfant->SetObjet(u"BaseXi", nullptr);
  EXPECT_EQ(enfant->GetObjet(u"BaseXi"), base.get()) << "removing in the child shows the parent's again";
  EXPECT_EQ(enfant->TryGetObjetDe<TObjetTest>(u"BaseXi"), base.get());
  // The single reference belongs to the local RefPtr, although the parent still lists the object,
  // so an object must outlive its entry in a context.
  EXPECT_EQ(base->CompteReferences(), 1) << "objects are not counted";

  parent->SetInterface(u"Interlocuteur", autre->InterfaceDeBase());
  EXPECT_EQ(autre->CompteReferences(), 2) << "interfaces are";
  enfant->SetInterface(u"Interlocuteur", nullptr);  // absent from the child: the parent's stays
  RefPtr<IInterface> trouve;
  EXPECT_TRUE(enfant->TryGetInterface(u"Interlocuteur", trouve));
  EXPECT_EQ(trouve.get(), autre->InterfaceDeBase());
}

TEST(ContexteSerialisation, NamesAreExactAndMissingOnesFail) {
  RefPtr<TContexteSerialisation> contexte = New<TContexteSerialisation>();
  RefPtr<TObjetTest> objet = New<TObjetTest>();
  contexte->SetObjet(u"NetBase", objet.get());
  TObjetInterfacable* trouve = nullptr;
  EXPECT_FALSE(contexte->TryGetObjet(u"netbase", trouve));
  AttendreErreur<Exception>([&] { contexte->GetObjet(u"NETBASE"); }, u"Elément introuvable");
  // This name exists, but only as an object: objects and interfaces are looked up separately.
  AttendreErreur<Exception>([&] { contexte->GetInterface(u"NetBase"); }, u"Elément introuvable");

  RefPtr<TContexteSerialisation> vide = New<TContexteSerialisation>();
  EXPECT_FALSE(vide->TryGetObjet(u"x", trouve));
  // Starts non-null so that the failed lookup below has something to reset.
  RefPtr<IInterface> interface(objet->InterfaceDeBase());
  EXPECT_FALSE(vide->TryGetInterface(u"x", interface));
  EXPECT_FALSE(interface) << "the out value is cleared";
}

}  // namespace
