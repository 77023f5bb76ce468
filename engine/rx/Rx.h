#pragma once
// The reactive streams library: include this for all of it.
#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Observer.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Streams.h"
#include "engine/rx/Subject.h"
