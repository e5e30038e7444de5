# What a decoder's identity CVs mean, and the plans that change them: widget-free, shared by the
# window, zub and the tests.
zub_add_core_library(zub_decoder_core
    ConfigurationBits.cpp ConfigurationBits.h
    CvChannel.cpp CvChannel.h
    CvDifferences.cpp CvDifferences.h
    DecoderCvs.h
    DecoderIdentityDecoding.cpp DecoderIdentityDecoding.h
    AddressPlan.cpp AddressPlan.h
    DecoderProgramming.cpp DecoderProgramming.h
    IdentityRead.cpp IdentityRead.h
    LocomotivePageAddress.cpp LocomotivePageAddress.h
    Manufacturers.cpp Manufacturers.h
    VerifiedWrites.cpp VerifiedWrites.h
)
target_link_libraries(zub_decoder_core PUBLIC zub_link_core Qt6::Core)
qt_add_resources(zub_decoder_core zub_manufacturer_table
    PREFIX "/"
    BASE ${PROJECT_SOURCE_DIR}/data
    FILES ${PROJECT_SOURCE_DIR}/data/dcc-manufacturers.tsv)

# The plans on the CV jobs, and the reference CVs of a CV file or table.
zub_add_core_library(zub_decoder_cv
    CvJobsChannel.cpp CvJobsChannel.h
    ReferenceCvs.cpp ReferenceCvs.h
)
target_link_libraries(zub_decoder_cv PUBLIC zub_decoder_core zub_cv_core Qt6::Core)
