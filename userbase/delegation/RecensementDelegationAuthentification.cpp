/*
 * Makes the classes of delegated authentication known to the program through a single function,
 * which keeps no state of its own and is run only for its side effects.
 */
#include "userbase/delegation/RecensementDelegationAuthentification.h"

#include "userbase/delegation/DelegationAuthentificationAS.h"
#include "userbase/delegation/ParametresDelegationCas.h"
#include "userbase/delegation/ParametresDelegationEduConnect.h"
#include "userbase/delegation/ParametresDelegationSaml.h"
#include "userbase/delegation/ParametresDelegationWsFed.h"

void RecenserDelegationAuthentification() {
  // The returned meta-information is dropped: the request itself is what matters, made once for
  // the parameter class of each protocol.
  TParametresDelegationAuthentification::GetMetaInfo<TParametresDelegationWsFed>();
  TParametresDelegationAuthentification::GetMetaInfo<TParametresDelegationSaml>();
  TParametresDelegationAuthentification::GetMetaInfo<TParametresDelegationEduConnect>();
  TParametresDelegationAuthentification::GetMetaInfo<TParametresDelegationCas>();
  // The remaining eight classes are declared for serialisation, two per protocol: a
  // TDelegation...AS and its TParametresASDelegation... counterpart.
  DeclarerClasseSerialisable<TDelegationSamlAS>();
  DeclarerClasseSerialisable<TDelegationWsFedAS>();
  DeclarerClasseSerialisable<TDelegationCASAS>();
  DeclarerClasseSerialisable<TDelegationEduConnectAS>();
  DeclarerClasseSerialisable<TParametresASDelegationSaml>();
  DeclarerClasseSerialisable<TParametresASDelegationWsFed>();
  DeclarerClasseSerialisable<TParametresASDelegationCAS>();
  DeclarerClasseSerialisable<TParametresASDelegationEduConnect>();
}
