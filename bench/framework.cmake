vw_add_bench(bench_framework SOURCES framework_bench.cpp LIBS framework_core)
