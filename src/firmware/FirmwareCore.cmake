# Firmware files and transfer framing, free of widgets: the page, the command line and the tests
# all stand on it. The file readers are a library of their own because the coder tool that makes
# the embedded image needs them before the rest can be built.
zub_add_core_library(zub_firmware_files
    CodedFile.cpp CodedFile.h
    HexImage.cpp HexImage.h
)
target_link_libraries(zub_firmware_files PUBLIC Qt6::Core)

zub_add_core_library(zub_firmware_core
    AtmegaModel.cpp AtmegaModel.h
    FlashOutcome.h
    FlashSession.cpp FlashSession.h
    DecoderWrite.cpp DecoderWrite.h
    EmbeddedFirmware.cpp EmbeddedFirmware.h
    FirmwareFile.cpp FirmwareFile.h
    ImageBuild.cpp ImageBuild.h
    ModelCheck.cpp ModelCheck.h
    PageFrames.cpp PageFrames.h
    PageTransfer.cpp PageTransfer.h
    ProgrammerMaintenance.cpp ProgrammerMaintenance.h
    ProgrammerUpdate.cpp ProgrammerUpdate.h
    UpgradeQuestion.cpp UpgradeQuestion.h
)
target_link_libraries(zub_firmware_core PUBLIC zub_firmware_files zub_link_core zub_cv_core
                      zub_prompts Qt6::Core)

# The Programmer image carried inside the program. Without a real coded file named here, a
# stand-in of our own making is encoded at build time and the program says it is one.
set(ZUB_PROGRAMMER_FIRMWARE "" CACHE FILEPATH "Coded Programmer firmware (.cod) to embed")
set(ZUB_STAND_IN_FIRMWARE_HEX ${PROJECT_SOURCE_DIR}/data/firmware/programmer-stand-in.hex)
set(ZUB_STAND_IN_FIRMWARE_VERSION "04.01")
set(embedded_dir ${CMAKE_CURRENT_BINARY_DIR}/embedded)
if(ZUB_PROGRAMMER_FIRMWARE)
    add_custom_command(OUTPUT ${embedded_dir}/FIRMWARE
        COMMAND ${CMAKE_COMMAND} -E copy ${ZUB_PROGRAMMER_FIRMWARE} ${embedded_dir}/FIRMWARE
        DEPENDS ${ZUB_PROGRAMMER_FIRMWARE}
        COMMENT "Embedding Programmer firmware ${ZUB_PROGRAMMER_FIRMWARE}"
        VERBATIM)
    target_compile_definitions(zub_firmware_core PRIVATE ZUB_FIRMWARE_STAND_IN=0)
else()
    add_custom_command(OUTPUT ${embedded_dir}/FIRMWARE
        COMMAND ${CMAKE_COMMAND} -E make_directory ${embedded_dir}
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                $<TARGET_FILE:cod-encode> --model 00000000
                --firmware-version ${ZUB_STAND_IN_FIRMWARE_VERSION}
                ${ZUB_STAND_IN_FIRMWARE_HEX} ${embedded_dir}/FIRMWARE
        DEPENDS cod-encode ${ZUB_STAND_IN_FIRMWARE_HEX}
        COMMENT "Encoding the stand-in Programmer firmware"
        VERBATIM)
    target_compile_definitions(zub_firmware_core PRIVATE ZUB_FIRMWARE_STAND_IN=1)
endif()
set_source_files_properties(${embedded_dir}/FIRMWARE PROPERTIES GENERATED TRUE)
qt_add_resources(zub_firmware_core zub_firmware_image
    PREFIX "/"
    BASE ${embedded_dir}
    FILES ${embedded_dir}/FIRMWARE)

